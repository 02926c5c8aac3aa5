#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "platform/Scheduler.h"
#include "screen/RegionBadgeLayout.h"

class OverlayCompositeLayers;
struct OverlayOutcome;
class QPainter;
class QWidget;
class RegionInfoBadgeView;

// The chrome round a committed region: border, handles and radius grip, the size badge and
// its drag, and hiding everything over the region while it is moved or resized. Main thread only.
class OverlayRegionChrome : public OverlayPart {
public:
    // The chrome hides and shows the layers of these parts over the region with itself,
    // draws the radius grip as the drawing does and the composite's outlines and remove
    // badges of the layers. It follows the selection (redrawn when what it draws changed, the
    // badge placed again for a changed region), the bar's placement, the remove badges, and
    // the editor: over the shown canvas go the chrome view, the badge and the bar, in that
    // order, and they go with the editor.
    OverlayRegionChrome(ScreenshotOverlayView& view, OverlayCompositeLayers& layers,
                        OverlayCompletion& completion, OverlayTextCapture& textCapture,
                        OverlayToolbarPlacement& toolbar, OverlayDrawing& drawing);

    // Shows a layer over the region again, or makes it draw nothing while a drag of the
    // region runs (it stays in place: it may carry that drag).
    void setLayerShown(QWidget* layer, bool shown);
    void layoutRegionBadge(bool animated);
    void wireBadgeDragging(RegionInfoBadgeView* badge);
    void hideRegionChrome();
    // The region's chrome shown again when a gesture ends.
    void showRegionChrome();
    // The resize cursor of a region handle on a widget (mirrored: this view is y-up).
    void setRegionHandleCursor(QWidget* owner, RectHandle handle);
    // Handle and grip hover, and the cursor, at a point where a region gesture ended.
    void refreshRegionCursor(const QPointF& viewPoint);
    // Whether a point in the window's coordinates lies on the overlay's own chrome.
    bool chromeClaims(const QPointF& windowPoint) const;
    // The committed region's border, handles, composite outlines and radius grip.
    void drawRegionChrome(QPainter& painter);
    // Whether a layer shows.
    static bool layerShown(const QWidget* layer);

    QWidget* chrome() const { return chrome_; }
    RegionInfoBadgeView* regionBadge() const { return regionBadge_; }
    RegionBadgeLayout::Corner badgeCorner() const { return badgeCorner_; }
    bool badgeDragging() const { return badgeDragging_; }
    // A press on the region hides the chrome after a short delay, unless the gesture ends first.
    bool hideScheduled() const { return chromeHideWork_.has_value(); }
    void scheduleHide(double delaySeconds);
    void cancelScheduledHide();
    // Makes the chrome view over the region (recording arming keeps one it finds).
    void installChromeView();
    // Makes the size badge over the region.
    void installRegionBadge();
    // The chrome and badge go (deferred: the teardown may run inside one of their handlers).
    void dropChromeAndBadge();
    // The view's children are going: the chrome forgets its widgets.
    void forgetWidgets() {
        chrome_ = nullptr;
        regionBadge_ = nullptr;
    }
    // Test seams.
    void setBadgeCornerForTesting(RegionBadgeLayout::Corner corner) { setBadgeCorner(corner); }
    void setRegionBadgeForTesting(RegionInfoBadgeView* badge) { regionBadge_ = badge; }

private:
    // What the chrome view draws of the selection; it is redrawn when this changes.
    struct Drawn {
        Phase phase = Phase::drawing;
        std::optional<QRectF> region;
        double cornerRadius = 0;
        std::optional<RectHandle> hoveredHandle;
        bool gripHovered = false;
        bool operator==(const Drawn&) const = default;
    };
    void followSelection();
    void followOutcome(const OverlayOutcome& outcome);
    // The badge's corner, which the drawing's size label keeps clear of too.
    void setBadgeCorner(RegionBadgeLayout::Corner corner);

    OverlayCompositeLayers& layers_;
    OverlayCompletion& completion_;
    OverlayTextCapture& textCapture_;
    OverlayToolbarPlacement& toolbar_;
    OverlayDrawing& drawing_;
    Drawn drawn_;
    // Draws the region's border and handles over the canvas.
    QWidget* chrome_ = nullptr;
    RegionInfoBadgeView* regionBadge_ = nullptr;
    RegionBadgeLayout::Corner badgeCorner_ = RegionBadgeLayout::Corner::topLeft;
    bool badgeDragging_ = false;
    std::optional<ScheduledWork> chromeHideWork_;
};
