#pragma once
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/OverlayNotice.h"
#include "capture/screenshot/OverlayPart.h"

class QPainter;

// The layers of the capture being annotated: the composition of its windows, the flattened
// composite it is cropped from, and the remove badges Ctrl shows over the windows. Below the
// parts that crop, hit-test or draw it (the completion, the region chrome, the window
// picking); the composites part above changes it. Main thread only.
class OverlayCompositeLayers : public OverlayPart {
public:
    explicit OverlayCompositeLayers(ScreenshotOverlayView& view) : OverlayPart(view) {}

    const CaptureComposition& composition() const { return composition_; }
    const std::optional<CaptureComposition::Layer>& compositeBase() const { return compositeBase_; }
    // The capture starts as this one layer (a region or a window).
    void startWith(const CaptureComposition::Layer& layer);
    // A changed composition and the flattened image of its region (none: one layer, cropped
    // from the display).
    void replace(const CaptureComposition& composition, std::optional<CaptureComposition::Layer> base);
    // No capture: the composition, its base and the held Ctrl are forgotten.
    void reset();

    // Ctrl held or let go while annotating: the remove badges come and go with it. Told to
    // the followers of badgesChanged when the badges of a composite show or hide.
    void setCommandHeld(bool held);
    bool commandHeld() const { return commandHeld_; }
    void follow(std::function<void()> follower) { badgesChanged_.follow(std::move(follower)); }
    // Test seam: Ctrl held without telling anyone.
    void setCommandHeldForTesting(bool held) { commandHeld_ = held; }

    // The window whose remove badge lies under a point: only while Ctrl is held in
    // annotate mode.
    std::optional<quint32> removeBadgeHit(const QPointF& viewPoint) const;
    // The outlines and remove badges of the composite's windows, while Ctrl is held.
    void drawCompositionOutlines(QPainter& painter) const;

private:
    // Where the region's corner-radius grip takes presses; the remove badges keep clear of it.
    std::optional<QRectF> radiusGripArea() const;

    CaptureComposition composition_;
    std::optional<CaptureComposition::Layer> compositeBase_;
    bool commandHeld_ = false;
    OverlayNotice<> badgesChanged_;
};
