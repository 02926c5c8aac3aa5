#pragma once
#include <QPointF>
#include <Qt>
#include <optional>

class QMouseEvent;

// Counts the clicks of a run (1, 2, 3, ...), as Qt itself reports only double clicks: a
// press continues the run when it comes with the same button within the desktop's
// double-click interval of the previous press and no farther from the run's first press
// than its double-click distance; any other press starts a new run at 1.
class ClickCounter {
public:
    // `timeSeconds` on any monotonic clock; `position` in any fixed coordinates (global
    // ones, so that a moving window does not break a run).
    int press(const QPointF& position, double timeSeconds, Qt::MouseButton button = Qt::LeftButton);
    // The count for a press or double-click event of a widget; none for the double click
    // Qt sends right after the press it follows (that press was counted). One that comes
    // without its press (the press went to a widget since gone) is a press of its own, of
    // at least two clicks.
    std::optional<int> pressEvent(const QMouseEvent& event);
    int count() const { return count_; }
    void reset() { count_ = 0; }

    // The desktop's settings, read on each press.
    static double intervalSeconds();
    static double distance();

private:
    int count_ = 0;
    double lastTime_ = 0;
    QPointF origin_;
    Qt::MouseButton button_ = Qt::NoButton;
    std::optional<quint64> lastEventTimestamp_;
};
