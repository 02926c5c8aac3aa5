#pragma once
// A live stream of a display's pixels: a thread of the stream grabs one rectangle of the
// display once per frame interval and hands each frame to its owner on that thread.
// Screen recording and scroll capture read the screen this way.
#include "platform/MediaSamples.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What a stream shows.
struct ScreenStreamSource {
    // The display, by the identifier CaptureDisplays::screens() gives it.
    quint32 displayID = 0;
    // One window (a number of WindowServer::windowList()): the stream then shows only that
    // window and the admitted windows (ScreenStream::setAdmittedWindows) over black, each as
    // it would look unobscured. None: everything the display shows.
    std::optional<quint32> windowID;
    // The rectangle read, in the display's own space: points from the display's top-left
    // corner, y downwards (the space of a recording's source rectangle). It may overhang the
    // display; what lies outside is black. None: the whole display (for a window: the
    // window's rectangle when the stream starts).
    std::optional<QRectF> sourceRect;
};

struct ScreenStreamConfiguration {
    ScreenStreamSource source;
    // Ticks per second; at least 1.
    int fps = 30;
    // Whether the pointer is drawn into the frames.
    bool showsCursor = true;
    // A tick at which nothing was drawn within the rectangle since the last frame hands on
    // nothing, at no cost: for readers that want changes only, not a steady rate. At least
    // one frame a second still comes. Without the pointer only (its moves draw nothing).
    bool skipsUnchangedTicks = false;
    // Frames in flight at most: a tick that finds all of them still held by their users is
    // skipped (and counted) rather than waiting. Each is a frame's worth of shared memory.
    static constexpr int defaultFramesInFlight = 6;
    int framesInFlight = defaultFramesInFlight;
};

enum class ScreenStreamFailure {
    // No stream can work here (no X display, an unusable pixel format).
    unavailable,
    // The display is not (or no longer) connected.
    displayNotFound,
    // The window is not on screen.
    windowNotFound,
};

// The rectangle a stream reads, in the pixels of the whole desktop (X root-window pixels).
namespace ScreenStreamGeometry {
// `sourceRect` (display space, points) on a display whose pixels are `displayPixels` at
// `scale` device pixels per point. Each edge is rounded to the nearest pixel; the result
// is at least one pixel wide and high. Empty for a rectangle that is not finite or a
// scale that is not positive.
QRect pixelRect(const QRectF& sourceRect, const QRect& displayPixels, double scale);
} // namespace ScreenStreamGeometry

class ScreenStream {
public:
    // Frames in flight at most unless configured otherwise.
    static constexpr int poolSize = ScreenStreamConfiguration::defaultFramesInFlight;

    struct Handlers {
        // Every frame, on the stream's thread. The picture is 32-bit BGRA at the display's
        // pixel density, as large as the source rectangle in device pixels (so its size
        // follows updateSourceRect). A frame whose source went (the window closed, the
        // display was disconnected) comes with `complete` false and no picture.
        std::function<void(ScreenFrame)> onFrame;
        // The stream ended by itself (the display connection broke), with the reason; on the
        // stream's thread, after the last frame.
        std::function<void(QString)> onStopped;
    };

    struct Statistics {
        // Ticks the clock gave, frames handed on, ticks skipped for want of a free frame,
        // ticks lost to grabs that took longer than a frame interval, and frames composed
        // from window pictures (a window source, or our hidden windows over the rectangle).
        qint64 ticks = 0;
        qint64 delivered = 0;
        qint64 skippedWithoutFreeFrame = 0;
        qint64 late = 0;
        qint64 composed = 0;
        // Ticks that handed on nothing as nothing had been drawn (skipsUnchangedTicks).
        qint64 unchanged = 0;
    };

    virtual ~ScreenStream() = default;

    // Moves the rectangle read (display space, as ScreenStreamSource's); the next tick reads
    // the new one. Any thread.
    virtual void updateSourceRect(const QRectF& sourceRect) = 0;
    // Our own windows that must not show (X cannot hide a window from a grab): while one of
    // them overlaps the rectangle, frames are composed from the pictures of the other
    // windows in their stacking order. Replaces the previous list; from the next tick. Any
    // thread.
    virtual void setHiddenWindows(QList<quint32> windowIDs) = 0;
    // Our own windows that show in a window source's frames beside the window, each in its
    // place in the stacking order. Replaces the previous list; from the next tick. Any
    // thread.
    virtual void setAdmittedWindows(QList<quint32> windowIDs) = 0;
    // Ends the ticks and waits for the thread: no handler runs once this returns. Not from
    // a handler. The destructor stops too.
    virtual void stop() = 0;
    virtual Statistics statistics() const = 0;
};

// Opens screen streams.
class ScreenStreams {
public:
    struct Opening {
        // The running stream; none when it could not start.
        std::unique_ptr<ScreenStream> stream;
        std::optional<ScreenStreamFailure> failure;
        // Why, for the log.
        QString detail;
    };

    virtual ~ScreenStreams() = default;

    // Why streams cannot work here; empty when they can.
    virtual QString unavailableReason() const = 0;
    bool isAvailable() const { return unavailableReason().isEmpty(); }

    // Checks the source and starts a stream on it; its first tick comes at once.
    virtual Opening start(const ScreenStreamConfiguration& configuration,
                          ScreenStream::Handlers handlers) = 0;
    // Readies, in the background, the memory a stream of the display's whole picture (or
    // of any part of it) takes its frames in, so that a stream started soon (a recording
    // about to begin) does not wait for it in its first frames. Kept for later streams
    // until another display is readied. Returns at once; nothing where there is nothing to
    // ready.
    virtual void prepare(quint32 displayID) { (void)displayID; }
};
