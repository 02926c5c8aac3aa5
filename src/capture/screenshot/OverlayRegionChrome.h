#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "platform/Scheduler.h"
#include "screen/RegionBadgeLayout.h"

class QPainter;
class QWidget;
class RegionInfoBadgeView;

// The chrome round a committed region: border, handles and radius grip, the size badge and
// its drag, and hiding everything over the region while it is moved or resized. Main thread only.
class OverlayRegionChrome : public OverlayPart {
public:
    // Asked of the composites above it: the window whose remove badge lies under a point,
    // and the composite's outlines drawn with the chrome.
    struct Hooks {
        std::function<std::optional<quint32>(const QPointF& viewPoint)> removeBadgeHit;
        std::function<void(QPainter& painter)> drawCompositionOutlines;
    };

    // The chrome hides and shows the layers of these parts over the region with itself, and
    // draws the radius grip as the drawing does.
    OverlayRegionChrome(ScreenshotOverlayView& view, OverlayCompletion& completion,
                        OverlayTextCapture& textCapture, OverlayToolbarPlacement& toolbar,
                        OverlayDrawing& drawing, Hooks hooks);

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
    void setBadgeCornerForTesting(RegionBadgeLayout::Corner corner) { badgeCorner_ = corner; }
    void setRegionBadgeForTesting(RegionInfoBadgeView* badge) { regionBadge_ = badge; }

private:
    OverlayCompletion& completion_;
    OverlayTextCapture& textCapture_;
    OverlayToolbarPlacement& toolbar_;
    OverlayDrawing& drawing_;
    const Hooks hooks_;
    // Draws the region's border and handles over the canvas.
    QWidget* chrome_ = nullptr;
    RegionInfoBadgeView* regionBadge_ = nullptr;
    RegionBadgeLayout::Corner badgeCorner_ = RegionBadgeLayout::Corner::topLeft;
    bool badgeDragging_ = false;
    std::optional<ScheduledWork> chromeHideWork_;
};
