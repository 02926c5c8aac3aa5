#pragma once
#include <QUuid>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

// Wheel and key steps: opacity, leader width and the main size of the selection or of the
// tool. Steps that change the document merge into one undo step per burst (as nudges do,
// which are moves of the selection).
class EditorWheelSteps {
public:
    EditorWheelSteps(EditorDocumentSession& session, EditorStyleMemory& style);

    // The new opacity; nothing when no element has the id.
    std::optional<double> adjustOpacity(const QUuid& id, double steps);
    void adjustLeaderWidth(const QUuid& id, double steps);
    void adjustPrimaryProperty(double steps);
    void adjustToolProperty(double steps);

private:
    EditorDocumentSession& session_;
    EditorStyleMemory& style_;
};
