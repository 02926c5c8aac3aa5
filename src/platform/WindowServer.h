#pragma once
// The window list of the desktop and the pixels of single windows.
#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>
#include <optional>

// Stacking levels of windows, ordered like the window server's levels: menus and
// tooltips above floating panels, floating panels above normal windows.
namespace WindowLevels {
inline constexpr qint64 desktop = -1000;
inline constexpr qint64 normal = 0;
inline constexpr qint64 floating = 3;
inline constexpr qint64 dock = 20;
// The effects overlay of a running recording (cursor halo, clicks, keys).
inline constexpr qint64 recordingEffects = 23;
// The main-menu level: a recording's drawing overlay, the camera bubble while recording.
inline constexpr qint64 mainMenu = 24;
// Also the recording chrome: border, countdown, heads-up panel, progress notice, toolbar.
inline constexpr qint64 notification = 25;
// A presentation surface on one display.
inline constexpr qint64 presentationSurface = 26;
inline constexpr qint64 popUpMenu = 101;
// Over the region overlay of a capture: previews shown while a region is armed.
inline constexpr qint64 regionOverlayPreview = 102;
inline constexpr qint64 screenSaver = 1000;
} // namespace WindowLevels

// One entry of the window list. A value the server could not tell is none.
struct WindowListEntry {
    std::optional<qint64> number;
    std::optional<qint64> layer;
    std::optional<qint64> ownerPID;
    // Opacity from 0 to 1.
    std::optional<double> alpha;
    // Global display coordinates: points, origin at the top-left of the primary
    // display, y downwards.
    std::optional<QRectF> bounds;

    bool operator==(const WindowListEntry&) const = default;
};

class WindowServer {
public:
    virtual ~WindowServer() = default;

    virtual QString unavailableReason() const = 0;
    bool isAvailable() const { return unavailableReason().isEmpty(); }

    // The on-screen windows, front to back, menus and tooltips included.
    virtual QList<WindowListEntry> windowList() = 0;
    // The window's own pixels, alpha kept, even where other windows cover it; null
    // when the system cannot render it apart. Safe from any thread.
    virtual QImage windowImage(quint32 windowNumber) = 0;
    // The window's pixels as shown on the screen (covered parts are undefined).
    virtual QImage clientWindowImage(quint32 windowNumber) = 0;
    // Returns once windows uncovered by hiding ours have repainted, or after the
    // timeout, whichever comes first.
    virtual void waitForRepaint(double timeoutSeconds) = 0;
    // The same wait without the calling thread waiting: done runs on the main thread
    // once the repaint is over or the timeout has passed, never before this returns.
    virtual void whenRepainted(double timeoutSeconds, std::function<void()> done) = 0;
};
