#pragma once
#include <QUuid>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

// Wheel and key steps: opacity, leader width, the main size of the selection or of the
// tool, and nudges. Steps that change the document merge into one undo step per burst.
class EditorWheelSteps {
public:
    EditorWheelSteps(EditorDocumentSession& session, EditorStyleMemory& style);

    // The new opacity; nothing when no element has the id.
    std::optional<double> adjustOpacity(const QUuid& id, double steps);
    void adjustLeaderWidth(const QUuid& id, double steps);
    void adjustPrimaryProperty(double steps);
    void adjustToolProperty(double steps);
    void nudgeSelected(double dx, double dy);

private:
    EditorDocumentSession& session_;
    EditorStyleMemory& style_;
};
