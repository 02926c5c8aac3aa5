#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"
#include "platform/WindowServer.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>

// Window picking and the pointer's hover: the window list of the display, the window under
// the pointer while drawing, the reselect offer while annotating, and the cursor. Main thread only.
class OverlayWindowPicking : public OverlayPart {
public:
    // Told to or asked of the parts above it: the window whose remove badge lies under a
    // point (the composites), and Ctrl held or let go over the annotated region (the keyboard).
    struct Hooks {
        std::function<std::optional<quint32>(const QPointF& viewPoint)> removeBadgeHit;
        std::function<void(bool held)> commandHeldWhileAnnotating;
    };

    // The hover turns element mode on and off, and follows the pointer over the editor, the
    // region chrome and the bar.
    OverlayWindowPicking(ScreenshotOverlayView& view, OverlayElementMode& elements,
                         OverlayCompletion& completion, OverlayRegionChrome& regionChrome,
                         OverlayToolbarPlacement& toolbar, Hooks hooks);

    void snapshotOnScreenWindows(const QList<WindowListEntry>& list);
    void tightenPickableWindows();
    // The pickable windows, read from the window server when not yet taken.
    QList<PickableWindow> windowList();
    std::optional<PickableWindow> frontWindowContaining(const QPointF& viewPoint);
    std::optional<WindowPick> pick(std::optional<quint32> windowNumber);
    void seedInitialHover();
    void performDrawingHover(const QPointF& viewPoint);
    void clearDrawingHover();
    void routeDrawingCursor(const QPointF& globalPoint, bool commandHeld);
    void mouseMoved(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseExited();
    void updateReselectHover(const QPointF& viewPoint);
    void updateReselectHover(const QPointF& viewPoint, bool commandHeld);
    void setReselectHover(std::optional<QRectF> rect, std::optional<quint32> id);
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
    OverlayElementMode& elements_;
    OverlayCompletion& completion_;
    OverlayRegionChrome& regionChrome_;
    OverlayToolbarPlacement& toolbar_;
    const Hooks hooks_;
    std::optional<QList<PickableWindow>> cachedWindows_;
    QHash<quint32, QImage> preCapturedWindowImages_;
    QHash<quint32, TrimmedWindowImage> preCapturedTrims_;
};
