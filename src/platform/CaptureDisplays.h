#pragma once
// The displays as pixel sources: each display with its identifier, and two ways of
// reading its pixels. Grabs are safe from any thread, several at once.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <optional>

struct CaptureScreen {
    // The display's identifier; none for a display the system cannot name.
    std::optional<quint32> displayID;
    // The display in global screen coordinates (points, origin at the bottom-left of
    // the primary display, y upwards).
    QRectF frame;
    // Device pixels per point.
    double backingScale = 1;
    QString name;

    bool operator==(const CaptureScreen&) const = default;
};

class CaptureDisplays {
public:
    virtual ~CaptureDisplays() = default;

    // Why grabs cannot work here; empty when they can.
    virtual QString unavailableReason() const = 0;
    bool isAvailable() const { return unavailableReason().isEmpty(); }

    // Every display, the primary one first.
    virtual QList<CaptureScreen> screens() const = 0;
    // The pointer in global screen coordinates.
    virtual QPointF pointerLocation() const = 0;
    // The width in device pixels of the display's current mode; none when the system
    // reports no mode for it.
    virtual std::optional<int> modePixelWidth(quint32 displayID) const = 0;

    // The whole display, top row first; a null image when the grab failed.
    virtual QImage grab(quint32 displayID) = 0;
    // A second, independent way to the same pixels, tried when the first failed.
    virtual QImage grabAgain(quint32 displayID) = 0;
    // A rectangle of the screen as shown, given in the display's own device pixels (origin
    // at its top-left corner), top row first; what lies beyond the display shows what the
    // screen has there, black off every screen. A null image when the grab failed.
    virtual QImage grabRect(quint32 displayID, const QRect& pixels) = 0;
    // Sets up ahead what the display's first grab would otherwise set up while the user
    // waits (buffers, their pages); reads no pixels. Nothing where a grab needs nothing.
    virtual void prepare(quint32 displayID) { (void)displayID; }
};
