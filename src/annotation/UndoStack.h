#pragma once
#include "annotation/AnnotationSnapshot.h"
#include <QList>
#include <functional>
#include <optional>

// Undo over whole states: the snapshots to go back to and to go forward to, keeping
// at most `limit` steps back.
class UndoStack {
public:
    explicit UndoStack(int limit); // a limit below 1 becomes 1

    int limit() const { return m_limit; }
    bool canUndo() const { return !m_past.isEmpty(); }
    bool canRedo() const { return !m_future.isEmpty(); }

    // Stores the state before a change; drops the oldest beyond the limit and ends
    // any redo history.
    void record(const AnnotationSnapshot& snapshot);
    // The state to restore, or nothing (and no change) when there is none.
    std::optional<AnnotationSnapshot> undo(const AnnotationSnapshot& current);
    std::optional<AnnotationSnapshot> redo(const AnnotationSnapshot& current);
    // Rewrites every stored snapshot in place, past oldest first, then future.
    void transformAll(const std::function<void(AnnotationSnapshot&)>& body);

private:
    QList<AnnotationSnapshot> m_past;
    QList<AnnotationSnapshot> m_future;
    int m_limit;
};
