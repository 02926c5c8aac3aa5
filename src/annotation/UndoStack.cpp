#include "annotation/UndoStack.h"

UndoStack::UndoStack(int limit) : m_limit(std::max(limit, 1)) {}

void UndoStack::record(const AnnotationSnapshot& snapshot) {
    m_past.append(snapshot);
    if (m_past.size() > m_limit)
        m_past.remove(0, m_past.size() - m_limit);
    m_future.clear();
}

std::optional<AnnotationSnapshot> UndoStack::undo(const AnnotationSnapshot& current) {
    if (m_past.isEmpty())
        return std::nullopt;
    AnnotationSnapshot restored = m_past.takeLast();
    m_future.append(current);
    return restored;
}

std::optional<AnnotationSnapshot> UndoStack::redo(const AnnotationSnapshot& current) {
    if (m_future.isEmpty())
        return std::nullopt;
    AnnotationSnapshot restored = m_future.takeLast();
    m_past.append(current);
    return restored;
}

void UndoStack::transformAll(const std::function<void(AnnotationSnapshot&)>& body) {
    for (AnnotationSnapshot& s : m_past)
        body(s);
    for (AnnotationSnapshot& s : m_future)
        body(s);
}
