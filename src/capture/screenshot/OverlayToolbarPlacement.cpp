// The floating bar next to a committed region: the annotation toolbar built over the
// in-place editor, the container it floats in, where it goes (below, above or inside the
// region, or where the user dragged it) and the drag that moves it.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/editor/AnnotationEditorController.h"
#include "capture/screenshot/FloatingBarContainer.h"
#include "capture/toolbar/AnnotationToolbar.h"

#include <QPointer>
#include <algorithm>

namespace {

// Runs the work on the next turn of the main loop while the view still exists.
void nextTurn(ScreenshotOverlayView* view, std::function<void(ScreenshotOverlayView&)> work) {
    QMetaObject::invokeMethod(
        view, [view, work = std::move(work)] { work(*view); }, Qt::QueuedConnection);
}

} // namespace

void ScreenshotOverlayView::addToolbar(const QRectF&) {
    if (!editor)
        return;
    QPointer<ScreenshotOverlayView> self(this);
    auto* toolbar = new AnnotationToolbar(
        *editor,
        [self](AnnotationAction action) {
            if (self)
                self->finish(action);
        },
        [self] {
            if (self)
                self->onFinish(AnnotationResult::cancelled(), std::nullopt);
        },
        true,
        [self] {
            if (!self || self->mode != Mode::annotate || !self->committedSelection)
                return;
            const QRectF region = *self->committedSelection;
            self->tearDownSessionUI();
            self->mode = Mode::record;
            self->beginRecordArming(region, std::nullopt);
            self->refreshCursorRects();
            self->update();
        },
        [self] {
            if (!self || self->mode != Mode::annotate || !self->committedSelection)
                return;
            if (self->windowFrame())
                self->onScrollRegion(self->globalRect(*self->committedSelection), std::nullopt);
            else
                self->onFinish(AnnotationResult::cancelled(), std::nullopt);
        },
        [self](QSizeF translation, bool isFirst) {
            if (self)
                self->dragToolbar(translation, isFirst);
        },
        [self] {
            if (self)
                self->endToolbarDrag();
        });
    installFloatingBar(toolbar, annotationToolbarMinWidth);

    // A new tool or selection may change the bar's rows: it is placed again, once the
    // change has settled.
    const auto relayout = [this] {
        nextTurn(this, [](ScreenshotOverlayView& view) { view.layoutToolbar(); });
    };
    toolbarConnections.append(
        connect(editor.get(), &AnnotationEditorController::toolChanged, this, relayout));
    toolbarConnections.append(
        connect(editor.get(), &AnnotationEditorController::selectedIDChanged, this, relayout));
}

void ScreenshotOverlayView::installFloatingBar(QWidget* host, double minWidth) {
    auto* container = new FloatingBarContainer(host, minWidth, this);
    QPointer<ScreenshotOverlayView> self(this);
    container->onFittingSizeChanged = [self] {
        // The content grew or shrank (a second row came or went): keep the placement rule.
        if (self)
            self->layoutToolbar();
    };
    toolbarContainer = container;
    toolbarConstraints = ToolbarConstraints{};
    container->show();
    container->raise();
    layoutToolbar();
}

QSizeF ScreenshotOverlayView::toolbarFittingSize() const {
    if (auto* container = qobject_cast<FloatingBarContainer*>(toolbarContainer))
        return QSizeF(container->fittingSize());
    return toolbarContainer ? QSizeF(toolbarContainer->sizeHint()) : QSizeF();
}

void ScreenshotOverlayView::layoutToolbar() {
    if (!toolbarContainer || !committedSelection || !toolbarConstraints)
        return;
    // The cursor areas follow the bar once it has moved.
    nextTurn(this, [](ScreenshotOverlayView& view) { view.refreshCursorRects(); });

    const QSizeF fitting = toolbarFittingSize();
    const double w = fitting.width();
    const double h = fitting.height();
    const double half = w / 2;
    const double W = width();
    const double H = height();
    const QRectF sel = *committedSelection; // y up: top() is the lower edge, bottom() the upper
    const auto clampedCentre = [&](double x) {
        return std::min(std::max(x, half + toolbarViewInset), W - toolbarViewInset - half);
    };
    ToolbarConstraints& c = *toolbarConstraints;
    bool placedAbove = false;
    if (!toolbarManualAnchor) {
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
        const QPointF anchor = *toolbarManualAnchor;
        c.centerX = clampedCentre(anchor.x());
        const double top = std::min(std::max(anchor.y(), h + toolbarViewInset), H - toolbarViewInset);
        c.below = H - top;
        c.aboveActive = false;
    }
    applyToolbarGeometry();
    setToolbarPlacedAbove(placedAbove);
    // The size badge keeps clear of the bar's new place.
    layoutRegionBadge(false);
}

void ScreenshotOverlayView::applyToolbarGeometry() {
    if (!toolbarContainer || !toolbarConstraints)
        return;
    const QSizeF size = toolbarFittingSize();
    const ToolbarConstraints& c = *toolbarConstraints;
    // Widget coordinates (y down): the distances are measured from the view's top.
    double x = c.centerX - size.width() / 2;
    double y = c.aboveActive ? c.above - size.height() : c.below;
    // Whatever the distances ask, the bar stays 8 points inside the view.
    x = std::max(toolbarViewInset, std::min(x, width() - toolbarViewInset - size.width()));
    y = std::max(toolbarViewInset, std::min(y, height() - toolbarViewInset - size.height()));
    toolbarContainer->setGeometry(QRectF(QPointF(x, y), size).toRect());
}

void ScreenshotOverlayView::setToolbarPlacedAbove(bool above) {
    if (!editor || editor->toolbarPlacedAbove() == above)
        return;
    AnnotationEditorController* target = editor.get();
    QMetaObject::invokeMethod(
        target, [target, above] { target->setToolbarPlacedAbove(above); }, Qt::QueuedConnection);
}

std::optional<QRectF> ScreenshotOverlayView::manualToolbarFrame(const QPointF& anchor) const {
    if (!toolbarContainer)
        return std::nullopt;
    const QSizeF size = toolbarFittingSize();
    const double half = size.width() / 2;
    const double x =
        std::min(std::max(anchor.x(), half + toolbarViewInset), width() - toolbarViewInset - half);
    const double y =
        std::min(std::max(anchor.y(), size.height() + toolbarViewInset), height() - toolbarViewInset);
    return QRectF(QPointF(x - half, y - size.height()), size);
}

void ScreenshotOverlayView::dragToolbar(const QSizeF& t, bool isFirst) {
    if (!toolbarContainer)
        return;
    if (isFirst || !toolbarDragAnchor) {
        // The bar's top centre when the drag began (view space, y up). The bar has not
        // moved yet when the first report comes, already some way from the press: taking
        // that way off the anchor would leave the bar behind the pointer by it for the
        // whole drag, and a drag reported once would not move it at all.
        const QRectF frame = fromWidget(QRectF(toolbarContainer->geometry()));
        toolbarDragAnchor = QPointF(frame.center().x(), frame.bottom());
    }
    toolbarManualAnchor = QPointF(toolbarDragAnchor->x() + t.width(), toolbarDragAnchor->y() - t.height());
    layoutToolbar();
}

void ScreenshotOverlayView::endToolbarDrag() {
    // The anchor stays: the bar keeps its place until the region comes to lie under it.
    toolbarDragAnchor.reset();
}
