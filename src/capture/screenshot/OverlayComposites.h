#pragma once
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"

class QPainter;

// Several windows in one capture: the composition, its flattened base, adding and removing
// windows, and re-basing the editor on a changed region. Main thread only.
class OverlayComposites : public OverlayPart {
public:
    // Asked of the keyboard above it: whether Ctrl is held while annotating, which shows the
    // remove badges.
    struct Hooks {
        std::function<bool()> commandHeldWhileAnnotating;
    };

    // A changed composite re-bases the editor and lays out what sits over the region again;
    // the window picking finds the windows and their images.
    OverlayComposites(ScreenshotOverlayView& view, OverlayCompletion& completion,
                      OverlayTextCapture& textCapture, OverlayToolbarPlacement& toolbar,
                      OverlayRegionChrome& regionChrome, OverlayDrawing& drawing,
                      OverlayWindowPicking& windows, Hooks hooks);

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
    // The window whose remove badge lies under a point: only while Ctrl is held in
    // annotate mode.
    std::optional<quint32> removeBadgeHit(const QPointF& viewPoint) const;
    // The outlines and remove badges of the composite's windows, while Ctrl is held.
    void drawCompositionOutlines(QPainter& painter);
    void applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase);

    const CaptureComposition& composition() const { return composition_; }
    const std::optional<CaptureComposition::Layer>& compositeBase() const { return compositeBase_; }
    // The capture starts as this one layer (a region or a window).
    void startWith(const CaptureComposition::Layer& layer);
    // No capture: the composition and its base are forgotten.
    void reset();

private:
    OverlayCompletion& completion_;
    OverlayTextCapture& textCapture_;
    OverlayToolbarPlacement& toolbar_;
    OverlayRegionChrome& regionChrome_;
    OverlayDrawing& drawing_;
    OverlayWindowPicking& windows_;
    const Hooks hooks_;
    // Where the region's corner-radius grip takes presses; the remove badges keep clear of it.
    std::optional<QRectF> radiusGripArea() const;
    CaptureComposition composition_;
    // The flattened composite the capture is cropped from. Filled by the composites.
    std::optional<CaptureComposition::Layer> compositeBase_;
};
