#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"
#include "platform/WindowServer.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>

// The windows of this display a capture can take: the list read from the window server (or
// snapshotted at session start), the windows' images grabbed then with their trims, and the
// window under a point. At the bottom of the overlay's parts: element mode, the completion
// and the window picking all read it. Main thread only.
class OverlayWindowList : public OverlayPart {
public:
    explicit OverlayWindowList(ScreenshotOverlayView& view) : OverlayPart(view) {}

    void snapshotOnScreenWindows(const QList<WindowListEntry>& list);
    void tightenPickableWindows();
    // The pickable windows, read from the window server when not yet taken.
    QList<PickableWindow> windowList();
    std::optional<PickableWindow> frontWindowContaining(const QPointF& viewPoint);
    std::optional<WindowPick> pick(std::optional<quint32> windowNumber);
    // The primary display's height in global points, from the capture displays.
    double primaryDisplayHeight() const;

    const std::optional<QList<PickableWindow>>& cachedWindows() const { return cachedWindows_; }
    const QHash<quint32, QImage>& preCapturedWindowImages() const { return preCapturedWindowImages_; }
    const QHash<quint32, TrimmedWindowImage>& preCapturedTrims() const { return preCapturedTrims_; }
    // The windows' images grabbed off the main thread at session start, and their trims.
    void setPreCaptured(QHash<quint32, QImage> images, QHash<quint32, TrimmedWindowImage> trims);
    void addPreCapturedImage(quint32 windowID, const QImage& image);
    void addPreCapturedTrim(quint32 windowID, const TrimmedWindowImage& trim);
    // The window list is read again from the window server when next asked.
    void forgetWindows() { cachedWindows_.reset(); }
    // Test seams.
    void setCachedWindowsForTesting(std::optional<QList<PickableWindow>> windows) {
        cachedWindows_ = std::move(windows);
    }
    void setPreCapturedWindowImagesForTesting(QHash<quint32, QImage> images) {
        preCapturedWindowImages_ = std::move(images);
    }
    void setPreCapturedTrimsForTesting(QHash<quint32, TrimmedWindowImage> trims) {
        preCapturedTrims_ = std::move(trims);
    }

private:
    std::optional<QList<PickableWindow>> cachedWindows_;
    QHash<quint32, QImage> preCapturedWindowImages_;
    QHash<quint32, TrimmedWindowImage> preCapturedTrims_;
};
