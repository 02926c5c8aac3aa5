// The floating bar next to a committed region: the annotation toolbar built over the
// in-place editor, the container it floats in, where it goes (below, above or inside the
// region, or where the user dragged it) and the drag that moves it.
#include "capture/screenshot/OverlayToolbarPlacement.h"

#include "capture/screenshot/FloatingBarContainer.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "platform/PlatformServices.h"

#include <QPointer>
#include <algorithm>

namespace {

// Runs the work on the next turn of the main loop while the view still exists.
void nextTurn(ScreenshotOverlayView* view, std::function<void(ScreenshotOverlayView&)> work) {
    QMetaObject::invokeMethod(
        view, [view, work = std::move(work)] { work(*view); }, Qt::QueuedConnection);
}

} // namespace

OverlayToolbarPlacement::OverlayToolbarPlacement(ScreenshotOverlayView& view, OverlayCompletion& completion)
    : OverlayPart(view), completion_(completion) {
    selection().follow([this] {
        const auto region = selection().committedSelection();
        if (region == placedFor_)
            return;
        placedFor_ = region;
        if (region)
            layoutToolbar();
    });
    completion_.follow([this](const OverlayOutcome& outcome) {
        if (outcome.kind == OverlayOutcome::Kind::editorDropped)
            dropToolbar();
    });
}

void OverlayToolbarPlacement::addToolbar(const QRectF&) {
    if (!completion_.editor())
        return;
    QPointer<ScreenshotOverlayView> self(&view_);
    auto* toolbar = new AnnotationToolbar(
        *completion_.editor(),
        [self, this](AnnotationAction action) {
            if (self)
                completion_.finish(action);
        },
        [self, this] {
            if (self)
                view_.handOff().report(RegionScreenshotReport::cancelled());
        },
        true,
        [self, this] {
            if (!self || view_.mode() != Mode::annotate || !selection().committedSelection())
                return;
            completion_.switchToRecording(*selection().committedSelection());
            view_.refreshCursorRects();
            view_.update();
        },
        [self, this] {
            if (!self || view_.mode() != Mode::annotate || !selection().committedSelection())
                return;
            if (view_.windowFrame())
                view_.handOff().report(RegionScreenshotReport::ScrollRegion{
                    view_.globalRect(*selection().committedSelection()), std::nullopt});
            else
                view_.handOff().report(RegionScreenshotReport::cancelled());
        },
        [self, this](QSizeF translation, bool isFirst) {
            if (self)
                dragToolbar(translation, isFirst);
        },
        [self, this] {
            if (self)
                endToolbarDrag();
        },
        AnnotationToolbar::Services{view_.context().translateRow(), &services().generalClipboard(), nullptr,
                                    view_.context().tooltip});
    installFloatingBar(toolbar, annotationToolbarMinWidth);

    // A new tool or selection may change the bar's rows: it is placed again, once the
    // change has settled.
    const auto relayout = [this] { nextTurn(&view_, [this](ScreenshotOverlayView&) { layoutToolbar(); }); };
    toolbarConnections_.append(
        QObject::connect(completion_.editor(), &AnnotationEditorController::toolChanged, &view_, relayout));
    toolbarConnections_.append(QObject::connect(
        completion_.editor(), &AnnotationEditorController::selectedIDChanged, &view_, relayout));
}

void OverlayToolbarPlacement::installFloatingBar(QWidget* host, double minWidth) {
    auto* container = new FloatingBarContainer(host, minWidth, &view_);
    QPointer<ScreenshotOverlayView> self(&view_);
    container->onFittingSizeChanged = [self, this] {
        // The content grew or shrank (a second row came or went): keep the placement rule.
        if (self)
            layoutToolbar();
    };
    toolbarContainer_ = container;
    toolbarConstraints_ = ToolbarConstraints{};
    container->show();
    container->raise();
    layoutToolbar();
}

QSizeF OverlayToolbarPlacement::toolbarFittingSize() const {
    if (auto* container = qobject_cast<FloatingBarContainer*>(toolbarContainer_))
        return QSizeF(container->fittingSize());
    return toolbarContainer_ ? QSizeF(toolbarContainer_->sizeHint()) : QSizeF();
}

void OverlayToolbarPlacement::layoutToolbar() {
    if (!toolbarContainer_ || !selection().committedSelection() || !toolbarConstraints_)
        return;
    // The cursor areas follow the bar once it has moved.
    nextTurn(&view_, [](ScreenshotOverlayView& view) { view.refreshCursorRects(); });

    const QSizeF fitting = toolbarFittingSize();
    const double w = fitting.width();
    const double h = fitting.height();
    const double half = w / 2;
    const double W = view_.width();
    const double H = view_.height();
    const QRectF sel = *selection().committedSelection(); // y up: top() is the lower edge, bottom() the upper
    const auto clampedCentre = [&](double x) {
        return std::min(std::max(x, half + toolbarViewInset), W - toolbarViewInset - half);
    };
    ToolbarConstraints& c = *toolbarConstraints_;
    bool placedAbove = false;
    if (!toolbarManualAnchor_) {
        c.centerX = clampedCentre(sel.center().x());
        if (sel.top() - toolbarRegionGap - h >= toolbarViewInset) {
            c.below = H - sel.top() + toolbarRegionGap;
            c.aboveActive = false;
        } else if (H - sel.bottom() - toolbarRegionGap - h >= toolbarViewInset) {
            c.above = H - sel.bottom() - toolbarRegionGap;
            c.aboveActive = true;
            placedAbove = true;
        } else {
            c.above = H - sel.top() - toolbarInsideLift;
            c.aboveActive = true;
        }
    } else {
        const QPointF anchor = *toolbarManualAnchor_;
        c.centerX = clampedCentre(anchor.x());
        const double top = std::min(std::max(anchor.y(), h + toolbarViewInset), H - toolbarViewInset);
        c.below = H - top;
        c.aboveActive = false;
    }
    applyToolbarGeometry();
    setToolbarPlacedAbove(placedAbove);
    // The size badge keeps clear of the bar's new place.
    placed_.tell();
}

void OverlayToolbarPlacement::applyToolbarGeometry() {
    if (!toolbarContainer_ || !toolbarConstraints_)
        return;
    const QSizeF size = toolbarFittingSize();
    const ToolbarConstraints& c = *toolbarConstraints_;
    // Widget coordinates (y down): the distances are measured from the view's top.
    double x = c.centerX - size.width() / 2;
    double y = c.aboveActive ? c.above - size.height() : c.below;
    // Whatever the distances ask, the bar stays 8 points inside the view.
    x = std::max(toolbarViewInset, std::min(x, view_.width() - toolbarViewInset - size.width()));
    y = std::max(toolbarViewInset, std::min(y, view_.height() - toolbarViewInset - size.height()));
    toolbarContainer_->setGeometry(QRectF(QPointF(x, y), size).toRect());
}

void OverlayToolbarPlacement::setToolbarPlacedAbove(bool above) {
    if (!completion_.editor() || completion_.editor()->toolbarPlacedAbove() == above)
        return;
    AnnotationEditorController* target = completion_.editor();
    QMetaObject::invokeMethod(
        target, [target, above] { target->setToolbarPlacedAbove(above); }, Qt::QueuedConnection);
}

std::optional<QRectF> OverlayToolbarPlacement::manualToolbarFrame(const QPointF& anchor) const {
    if (!toolbarContainer_)
        return std::nullopt;
    const QSizeF size = toolbarFittingSize();
    const double half = size.width() / 2;
    const double x =
        std::min(std::max(anchor.x(), half + toolbarViewInset), view_.width() - toolbarViewInset - half);
    const double y =
        std::min(std::max(anchor.y(), size.height() + toolbarViewInset), view_.height() - toolbarViewInset);
    return QRectF(QPointF(x - half, y - size.height()), size);
}

void OverlayToolbarPlacement::dragToolbar(const QSizeF& t, bool isFirst) {
    if (!toolbarContainer_)
        return;
    if (isFirst || !toolbarDragAnchor_) {
        // The bar's top centre when the drag began (view space, y up). The bar has not
        // moved yet when the first report comes, already some way from the press: taking
        // that way off the anchor would leave the bar behind the pointer by it for the
        // whole drag, and a drag reported once would not move it at all.
        const QRectF frame = view_.fromWidget(QRectF(toolbarContainer_->geometry()));
        toolbarDragAnchor_ = QPointF(frame.center().x(), frame.bottom());
    }
    toolbarManualAnchor_ = QPointF(toolbarDragAnchor_->x() + t.width(), toolbarDragAnchor_->y() - t.height());
    layoutToolbar();
}

void OverlayToolbarPlacement::endToolbarDrag() {
    // The anchor stays: the bar keeps its place until the region comes to lie under it.
    toolbarDragAnchor_.reset();
}

void OverlayToolbarPlacement::dropManualAnchorOver(const QRectF& region) {
    if (!toolbarManualAnchor_)
        return;
    const auto frame = manualToolbarFrame(*toolbarManualAnchor_);
    if (!frame || frame->intersects(region))
        toolbarManualAnchor_.reset();
}

void OverlayToolbarPlacement::dropToolbar() {
    for (const auto& connection : std::as_const(toolbarConnections_))
        QObject::disconnect(connection);
    toolbarConnections_.clear();
    if (toolbarContainer_) {
        // Deferred: the teardown may run inside a handler of the bar itself (a toolbar button).
        toolbarContainer_->hide();
        toolbarContainer_->deleteLater();
        toolbarContainer_ = nullptr;
    }
    toolbarConstraints_.reset();
    toolbarManualAnchor_.reset();
    toolbarDragAnchor_.reset();
}
