#pragma once
#include <QList>
#include <QPointF>
#include <optional>

// Bends a line, arrow or leader draft towards the side the pointer swings to while
// it is dragged out. Lives for one drag; fed one pointer event at a time.
struct DraftBendGesture {
    static constexpr double retractionSlack = 30;

    QList<QPointF> path;         // pointer positions since the last restart
    std::optional<double> side;  // committed side, +1 or -1
    bool locked = false;         // the chord reached the direction threshold
    bool released = false;       // a bend was dropped; stay straight until retraction
    double maxLength = 0;        // longest chord since the last restart
    std::optional<double> ratio; // bend offset over chord length, within ±0.25

    void reset(const QPointF& point);
    void pinStraight(const QPointF& point) { reset(point); }
    // The bend (a curvature) for the draft from `from` to `to` with the pointer at
    // `current`.
    double update(const QPointF& from, const QPointF& to, const QPointF& current);

    friend bool operator==(const DraftBendGesture& a, const DraftBendGesture& b);
};
