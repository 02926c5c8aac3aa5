#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a base image of `pixelSize` sits in a view of `viewSize` points at a view zoom:
// fitted whole, centred, then enlarged about the view's centre. View coordinates are the
// widget's own (y down), so image and view axes point the same way and no flip is needed.
// Pure, so that the sticker editor maps its crop overlay without a canvas.
struct CanvasMapping {
    QSizeF pixelSize;
    QSizeF viewSize;
    double zoom = 1;

    // Where the image is shown; the view's own rectangle when either size is empty.
    QRectF contentRect() const;
    // View points per image pixel, never below 0.0001.
    double imageScale() const;

    QPointF viewPoint(const QPointF& imagePoint) const;
    QPointF imagePoint(const QPointF& viewPoint) const;
    // Both standardize their argument first.
    QRectF viewRect(const QRectF& imageRect) const;
    QRectF imageRect(const QRectF& viewRect) const;
};
