#pragma once
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"

// Several windows in one capture: adding and removing windows, and re-basing the editor on a
// changed region. Main thread only.
class OverlayComposites : public OverlayPart {
public:
    // The layers hold the composition it changes; a changed composite re-bases the editor and
    // what sits over the region; the window list finds the windows and their images.
    OverlayComposites(ScreenshotOverlayView& view, OverlayCompositeLayers& layers, OverlayWindowList& windows,
                      OverlayCompletion& completion, OverlayTextCapture& textCapture,
                      OverlayRegionChrome& regionChrome, OverlayDrawing& drawing);

    // Adds the window under the Ctrl-held pointer to the capture.
    void appendHoveredWindow();
    // A window's layer: its image grabbed at session start (trimmed), else grabbed now,
    // else the display's pixels under it; none when all fail. `done` may run later.
    void grabLayer(const WindowPick& pick,
                   std::function<void(std::optional<CaptureComposition::Layer>)> done);
    // The frozen display's pixels under a view rectangle (never the composite's); null when none.
    QImage frozenCrop(const QRectF& rect) const;
    // Renders a composition over a region and moves the editor onto it.
    void applyComposition(const CaptureComposition& composition, const QRectF& region);
    // Takes a window out of the composite (a press on its remove badge).
    void removeWindowFromComposite(quint32 windowID);
    // Moves the canvas and the editor onto a changed region; the bar and the badge follow
    // the selection.
    void applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase);

    // The layers' composition, its flattened base and the remove badge under a point.
    const CaptureComposition& composition() const { return layers_.composition(); }
    const std::optional<CaptureComposition::Layer>& compositeBase() const { return layers_.compositeBase(); }
    std::optional<quint32> removeBadgeHit(const QPointF& viewPoint) const {
        return layers_.removeBadgeHit(viewPoint);
    }

private:
    OverlayCompositeLayers& layers_;
    OverlayWindowList& windows_;
    OverlayCompletion& completion_;
    OverlayTextCapture& textCapture_;
    OverlayRegionChrome& regionChrome_;
    OverlayDrawing& drawing_;
};
