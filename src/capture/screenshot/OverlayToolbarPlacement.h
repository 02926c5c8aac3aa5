#pragma once
#include "capture/screenshot/OverlayNotice.h"
#include "capture/screenshot/OverlayPart.h"

#include <QMetaObject>
#include <functional>

class QWidget;

// The floating bar next to a committed region: the annotation toolbar, the container it
// floats in, where it goes and the drag that moves it. Main thread only.
class OverlayToolbarPlacement : public OverlayPart {
public:
    // Where the floating bar sits, kept as three distances and the one of the last two
    // in force: its centre x from the view's left edge, and, measured down from the
    // view's top, its top edge (below) or its bottom edge (above). The bar's geometry is
    // set from them in applyToolbarGeometry() alone. None until a bar is installed.
    struct ToolbarConstraints {
        double centerX = 0;
        double below = 0;
        double above = 0;
        bool aboveActive = false;
        bool operator==(const ToolbarConstraints&) const = default;
    };
    // The bar stays this far inside the view, 10 points off the region, or 16 points
    // above the region's bottom edge when it goes inside.
    static constexpr double toolbarViewInset = 8;
    static constexpr double toolbarRegionGap = 10;
    static constexpr double toolbarInsideLift = 16;
    static constexpr double annotationToolbarMinWidth = 360;
    static constexpr double armedBarMinWidth = 240;

    // The completion holds the editor the annotation bar works on and finishes with it (or
    // turns the region into a recording's). The bar is placed again whenever the committed
    // region changes, and goes with the editor.
    OverlayToolbarPlacement(ScreenshotOverlayView& view, OverlayCompletion& completion);

    // Builds the annotation toolbar over the editor and installs it.
    void addToolbar(const QRectF& near);
    // Puts a bar's content into the floating container, adds it and places it.
    void installFloatingBar(QWidget* host, double minWidth);
    // The size the bar asks for; empty without a bar.
    QSizeF toolbarFittingSize() const;
    // Places the bar for the committed region, or at the user's anchor, and tells the
    // followers of placed (the size badge keeps clear of the bar's new place).
    void layoutToolbar();
    void followPlacement(std::function<void()> follower) { placed_.follow(std::move(follower)); }
    // The bar's geometry from the placement distances, kept inside the view.
    void applyToolbarGeometry();
    // Tells the editor on the next turn whether the bar sits above the region.
    void setToolbarPlacedAbove(bool above);
    // The frame (view space) the bar would take with its top centre at an anchor.
    std::optional<QRectF> manualToolbarFrame(const QPointF& anchor) const;
    // A drag of the bar: the total translation (x right, y down) since it began.
    void dragToolbar(const QSizeF& translation, bool isFirst);
    void endToolbarDrag();

    QWidget* toolbarContainer() const { return toolbarContainer_; }
    const std::optional<QPointF>& toolbarManualAnchor() const { return toolbarManualAnchor_; }
    const std::optional<QPointF>& toolbarDragAnchor() const { return toolbarDragAnchor_; }
    const std::optional<ToolbarConstraints>& toolbarConstraints() const { return toolbarConstraints_; }
    // A bar the user put where the region now lies goes back to its automatic place.
    void dropManualAnchorOver(const QRectF& region);
    // The bar goes with the session's editor (deferred), and its placement is forgotten.
    void dropToolbar();
    // The view's children are going: the bar is forgotten.
    void forgetWidgets() { toolbarContainer_ = nullptr; }
    // Test seam: a bar put in place without its placement.
    void setToolbarContainerForTesting(QWidget* container) { toolbarContainer_ = container; }

private:
    OverlayCompletion& completion_;
    OverlayNotice<> placed_;
    // The committed region the bar was last placed for.
    std::optional<QRectF> placedFor_;
    QWidget* toolbarContainer_ = nullptr;
    QList<QMetaObject::Connection> toolbarConnections_;
    std::optional<QPointF> toolbarManualAnchor_;
    std::optional<QPointF> toolbarDragAnchor_;
    std::optional<ToolbarConstraints> toolbarConstraints_;
};
