#pragma once
// What a screen recording captures: a whole display, a region of one, or one window.
#include <QRectF>
#include <QtGlobal>
#include <optional>
#include <variant>

class CaptureDisplays;
class WindowServer;

// Rectangles are in points. `screenRect` is in global screen space (origin at the bottom-left
// of the primary display, y up); `sourceRect` in the space of the target's display (origin at
// its top-left corner, y down), the rectangle the screen stream crops to. `scale` is the
// display's pixels per point. Made once when the user picks what to record; pure values.
class RecordingTarget {
public:
    // A whole display without sourceRect, a region of it with one.
    struct Display {
        quint32 id = 0;
        double scale = 1;
        std::optional<QRectF> sourceRect;
        QRectF screenRect;
        bool operator==(const Display&) const = default;
    };
    // One window of the window list, on display displayID.
    struct Window {
        quint32 id = 0;
        double scale = 1;
        quint32 displayID = 0;
        QRectF sourceRect;
        QRectF screenRect;
        bool operator==(const Window&) const = default;
    };

    RecordingTarget(const Display& display) : value_(display) {}
    RecordingTarget(const Window& window) : value_(window) {}
    bool operator==(const RecordingTarget&) const = default;

    const Display* asDisplay() const { return std::get_if<Display>(&value_); }
    const Window* asWindow() const { return std::get_if<Window>(&value_); }

    quint32 displayID() const;
    double scale() const;
    QRectF screenRect() const;
    // Only a region can be dragged while recording; a whole display and a window cannot.
    bool isMovableRegion() const;
    // Everything kept but the scale.
    RecordingTarget overridingScale(double scale) const;
    // Both rectangles replaced; a whole display becomes a region of it.
    RecordingTarget repositioned(const QRectF& sourceRect, const QRectF& screenRect) const;

    // The constructors read the displays, the pointer and the window list (main thread) and
    // give none instead of failing. A rectangle is made integral (origin down, far edges up)
    // and belongs to the first display containing its centre, else the first it overlaps;
    // it is not clipped to that display. A rectangle that is not finite gives none.
    static std::optional<RecordingTarget> displayUnderCursor(const CaptureDisplays& displays);
    static std::optional<RecordingTarget> window(quint32 id, const QRectF& globalRect,
                                                 const CaptureDisplays& displays);
    static std::optional<RecordingTarget> region(const QRectF& globalRect, const CaptureDisplays& displays);
    // The window's current frame in global screen space; none once it has closed.
    static std::optional<QRectF> windowScreenRect(quint32 id, WindowServer& windows,
                                                  const CaptureDisplays& displays);
    // Pixels per point of the display's current mode, so that a display in a scaled mode
    // records at its true density; the fallback without a usable mode.
    static double nativeScale(quint32 displayID, double fallback, const CaptureDisplays& displays);

private:
    std::variant<Display, Window> value_;
};
