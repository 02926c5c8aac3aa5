#pragma once
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <optional>

// The callout leader of a text or step badge: a shaft of constant width along a
// spine, ending in a head at the tip. Built in the document's space.
struct LeaderShape {
    QList<QPointF> spine;
    int baseIndex = 0;
    QPointF base;
    QPointF headNormal;
    QPointF tip;
    double shaftHalf = 0;
    double headHalf = 0;

    // Nothing when the spine is not longer than 1 or an override has fewer than 2 points.
    static std::optional<LeaderShape> make(const QPointF& from, const QPointF& to,
                                           const std::optional<QPointF>& control,
                                           const std::optional<QList<QPointF>>& spineOverride,
                                           double lineWidth);
    // Shaft and head as one closed outline.
    QPainterPath arrowPath() const;
    QPainterPath headPath() const;
    // [dash, gap] of a dashed leader: its own lengths, not the element's.
    static QList<double> dashPattern(const std::optional<double>& dashLength);
};
