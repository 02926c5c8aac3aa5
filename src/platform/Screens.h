#pragma once
// The displays and the pointer, in global screen coordinates: points with the origin
// at the bottom-left corner of the primary display and y growing upwards. Every
// placement rule of the floating panels works in these coordinates; ScreenCoordinates
// converts to and from Qt's global coordinates (origin top-left, y downwards).
#include "platform/Platform.h"
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;

struct ScreenDescription {
    // The whole display.
    QRectF frame;
    // The display less the desktop's panels and docks.
    QRectF visibleFrame;
    // Device pixels per point.
    double scale = 1;
    QString name;
    // The display's identifier, as the capture backends name it; none for a display the
    // system cannot name.
    std::optional<quint32> displayID;

    bool operator==(const ScreenDescription&) const = default;
};

// Conversions between Qt's global coordinates and the global screen coordinates, given
// the primary display's geometry in Qt coordinates.
namespace ScreenCoordinates {
QPointF fromQt(const QPointF& point, const QRectF& primaryQtGeometry);
QRectF fromQt(const QRectF& rect, const QRectF& primaryQtGeometry);
QPointF toQt(const QPointF& point, const QRectF& primaryQtGeometry);
QRectF toQt(const QRectF& rect, const QRectF& primaryQtGeometry);
} // namespace ScreenCoordinates

class Screens {
public:
    virtual ~Screens() = default;

    // Every display, the primary one first.
    virtual QList<ScreenDescription> screens() const = 0;
    // The pointer's location.
    virtual QPointF pointerLocation() const = 0;
    // The primary display's geometry in Qt's coordinates; empty when there is no display.
    virtual QRectF primaryQtGeometry() const = 0;
    // Whether a compositing manager runs, so translucent windows and shadows show.
    virtual bool isCompositing() const = 0;
    // Calls the handler on the main thread after displays come, go or change their frames,
    // until the context object is destroyed. One change may call it more than once.
    virtual void observeChanges(QObject* context, std::function<void()> handler) = 0;

    // The first display whose frame contains the point: x in [left, right), y in (bottom, top],
    // as the pointer reads the display's pixel columns and rows.
    std::optional<ScreenDescription> screenContaining(const QPointF& point) const;
    // The first display whose frame intersects the rectangle.
    std::optional<ScreenDescription> screenIntersecting(const QRectF& rect) const;
    // The display of the pointer.
    std::optional<ScreenDescription> screenOfPointer() const { return screenContaining(pointerLocation()); }
    // The primary display.
    std::optional<ScreenDescription> mainScreen() const;

    QPointF fromQt(const QPointF& point) const {
        return ScreenCoordinates::fromQt(point, primaryQtGeometry());
    }
    QRectF fromQt(const QRectF& rect) const { return ScreenCoordinates::fromQt(rect, primaryQtGeometry()); }
    QPointF toQt(const QPointF& point) const { return ScreenCoordinates::toQt(point, primaryQtGeometry()); }
    QRectF toQt(const QRectF& rect) const { return ScreenCoordinates::toQt(rect, primaryQtGeometry()); }
};
