#pragma once
#include <QPointF>
#include <Qt>

// Counts the clicks of a run (1, 2, 3, ...), as Qt itself reports only double clicks: a
// press continues the run when it comes with the same button within the desktop's
// double-click interval of the previous press and no farther from the run's first press
// than its double-click distance; any other press starts a new run at 1.
class ClickCounter {
public:
    // `timeSeconds` on any monotonic clock; `position` in any fixed coordinates (global
    // ones, so that a moving window does not break a run).
    int press(const QPointF& position, double timeSeconds, Qt::MouseButton button = Qt::LeftButton);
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
};
