#pragma once
#include "capture/screenshot/PickableWindow.h"
#include "platform/WindowServer.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <optional>

class CaptureChromeRegistry;
class CaptureDisplays;
class QWidget;
struct CaptureScreen;

// The windows the region overlay offers for picking, from the window list (front to
// back), and their lookup for capture. Pure where they take their inputs; the
// overloads without them read the application's windows (main thread).
namespace WindowPicking {

// Smallest width and height of an offered window after clipping, in points.
inline constexpr double minimumSide = 12;
// A window at this opacity or below is never offered.
inline constexpr double transparentAlpha = 0.05;
// The image of a window matches its rectangle within this many points.
inline constexpr double tightenTolerance = 2;

// What the filter needs beside the list.
struct Context {
    // Flips the list's top-left bounds into bottom-left global coordinates.
    double mainDisplayHeight = 0;
    qint64 ownPID = 0;
    // This program's windows that may be offered; its other windows never are.
    QSet<quint32> pickableOwnWindows;
    // Every display in the list's coordinates (top-left of the primary display, y down).
    QList<QRectF> activeDisplayBounds;
};

// The primary display's height in global points: the primary (first) display's height
// when positive, else that of the first display at the origin, else that of the first
// display; 0 without displays.
double primaryDisplayHeight(const QList<CaptureScreen>& screens);
// The height of the first display at the origin, else of the first display; 0 without
// displays. Only logged, beside the main height, to spot disagreeing display lists.
double primaryScreenHeight(const QList<CaptureScreen>& screens);

// Window numbers of the given top-level windows that may be offered: visible, not
// capture chrome, with a sharing type other than none and a native window number of at
// least 1 that fits 32 bits.
QSet<quint32> pickableOwnWindows(const QList<QWidget*>& topLevels, const CaptureChromeRegistry& chrome);
// The same over the application's top-level widgets.
QSet<quint32> pickableOwnWindows(const CaptureChromeRegistry& chrome);

// The windows of the list to offer on an overlay whose frame is `overlayFrame` (global
// screen coordinates, bottom-left origin), front to back. Entries with missing or
// malformed fields are skipped one by one.
QList<PickableWindow> onScreenWindowRects(const QRectF& overlayFrame, const QList<WindowListEntry>& list,
                                          const Context& context);
// The context of this process over these displays.
Context currentContext(CaptureDisplays& displays, const CaptureChromeRegistry& chrome);

// The first window of the list with that number, z being its index; none for none.
std::optional<WindowPick> pick(const QList<PickableWindow>& windows, std::optional<quint32> windowNumber);

// Shrinks each window whose pre-captured image (pixels, at `scale` pixels per point)
// matches its rectangle within the tolerance to the trimmed opaque box of that image.
// `fullRect` stays. Returns the numbers of the windows that changed.
QList<quint32> tightenPickableWindows(QList<PickableWindow>& windows, const QHash<quint32, QSize>& imageSizes,
                                      const QHash<quint32, TrimmedWindowImage>& trims, double scale);

} // namespace WindowPicking
