// The chrome round a committed region: the size badge's place and its drag to another
// corner, and the hiding of everything over the region while it is moved or resized.
#include "capture/screenshot/OverlayRegionChrome.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationTool.h"
#include "annotation/HandleLayout.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayDrawing.h"
#include "capture/screenshot/OverlayTextCapture.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/RegionChromeView.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursors.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "screen/ElementDetector.h"
#include "screen/RegionInfoBadgePainter.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "shared/ui/WheelReading.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr int badgeGlideMilliseconds = 150;

// The badge stays this far inside the view while it is dragged.
QRectF keptInside(const QRectF& frame, const QRectF& bounds) {
    const QRectF area = bounds.adjusted(RegionBadgeLayout::margin, RegionBadgeLayout::margin,
                                        -RegionBadgeLayout::margin, -RegionBadgeLayout::margin);
    const double x =
        std::min(std::max(frame.x(), area.left()), std::max(area.left(), area.right() - frame.width()));
    const double y =
        std::min(std::max(frame.y(), area.top()), std::max(area.top(), area.bottom() - frame.height()));
    return QRectF(QPointF(x, y), frame.size());
}

} // namespace

OverlayRegionChrome::OverlayRegionChrome(ScreenshotOverlayView& view, OverlayCompositeLayers& layers,
                                         OverlayCompletion& completion, OverlayTextCapture& textCapture,
                                         OverlayToolbarPlacement& toolbar, OverlayDrawing& drawing)
    : OverlayPart(view), layers_(layers), completion_(completion), textCapture_(textCapture),
      toolbar_(toolbar), drawing_(drawing) {
    selection().follow([this] { followSelection(); });
    completion_.follow([this](const OverlayOutcome& outcome) { followOutcome(outcome); });
    toolbar_.followPlacement([this] { layoutRegionBadge(false); });
    layers_.follow([this] {
        // The remove badges of composite windows came or went with Ctrl.
        if (chrome_)
            chrome_->update();
        view_.refreshCursorRects();
    });
}

void OverlayRegionChrome::followSelection() {
    const Drawn now{selection().phase(), selection().committedSelection(), selection().regionCornerRadius(),
                    selection().hoveredRegionHandle(), selection().radiusGripHovered()};
    if (now == drawn_)
        return;
    const bool regionChanged = now.region != drawn_.region;
    drawn_ = now;
    if (chrome_)
        chrome_->update();
    if (regionChanged)
        layoutRegionBadge(false);
}

void OverlayRegionChrome::followOutcome(const OverlayOutcome& outcome) {
    switch (outcome.kind) {
    case OverlayOutcome::Kind::editorShown: {
        AnnotationCanvasView* canvas = completion_.canvas();
        if (!canvas || !selection().committedSelection())
            return;
        // The canvas leaves the points the chrome takes.
        QPointer<ScreenshotOverlayView> self(&view_);
        canvas->hostChromeClaimsPoint = [self, this](const QPointF& windowPoint) {
            return self && chromeClaims(windowPoint);
        };
        installChromeView();
        installRegionBadge();
        toolbar_.addToolbar(*selection().committedSelection());
        return;
    }
    case OverlayOutcome::Kind::editorDropped:
        dropChromeAndBadge();
        return;
    case OverlayOutcome::Kind::regionAbandoned:
    case OverlayOutcome::Kind::recordingChosen:
        return;
    }
}

void OverlayRegionChrome::setBadgeCorner(RegionBadgeLayout::Corner corner) {
    badgeCorner_ = corner;
    drawing_.setBadgeCorner(corner);
}

bool OverlayRegionChrome::chromeClaims(const QPointF& windowPoint) const {
    if (!selection().committedSelection())
        return false;
    const QPointF widgetPoint = view_.window() ? view_.mapFrom(view_.window(), windowPoint) : windowPoint;
    const QPointF p = view_.fromWidget(widgetPoint);
    const auto on = [&](const QWidget* widget) {
        return widget && !widget->isHidden() && QRectF(widget->geometry()).contains(widgetPoint);
    };
    const QRectF& region = *selection().committedSelection();
    return on(toolbar_.toolbarContainer()) || on(regionBadge_) || layers_.removeBadgeHit(p) ||
           radiusGripHit(region, p) ||
           RegionSelectionChrome::handleHit(region, p, OverlayMetrics::handleTolerance,
                                            OverlayMetrics::handleLeg, OverlayMetrics::handleInnerTolerance);
}

void OverlayRegionChrome::drawRegionChrome(QPainter& painter) {
    if (selection().phase() != Phase::annotating || !selection().committedSelection())
        return;
    const QRectF region = *selection().committedSelection();
    const QRectF frame = view_.toWidget(region);
    RegionSelectionChrome::strokeBorder(painter, frame, selection().regionCornerRadius());
    // The chrome names handles y-down, as the painter runs; the view's are y-up.
    RegionSelectionChrome::drawHandles(painter, frame,
                                       selection().hoveredRegionHandle()
                                           ? std::optional<RectHandle>(RegionSelectionChrome::cursorHandle(
                                                 *selection().hoveredRegionHandle()))
                                           : std::nullopt);
    layers_.drawCompositionOutlines(painter);
    if (view_.mode() != Mode::record)
        drawing_.drawRadiusGrip(painter, region, selection().radiusGripHovered());
}

void OverlayRegionChrome::showRegionChrome() {
    for (QWidget* widget : {chrome_, static_cast<QWidget*>(regionBadge_), toolbar_.toolbarContainer()})
        if (widget)
            widget->show();
    setLayerShown(completion_.canvas(), true);
    setLayerShown(textCapture_.ocrOverlay(), true);
    for (QWidget* badge : std::as_const(textCapture_.qrBadges()))
        setLayerShown(badge, true);
    if (regionBadge_) {
        const bool shadowOn = ScreenshotDropShadow::isEnabled(services().preferencesStore());
        if (regionBadge_->shadowOn != shadowOn) {
            regionBadge_->shadowOn = shadowOn;
            regionBadge_->update();
        }
    }
}

void OverlayRegionChrome::setRegionHandleCursor(QWidget* owner, RectHandle handle) {
    // The chrome names the sides y-down; this view is y-up, so the cursor is mirrored.
    const auto cursor = CanvasCursors::resizeCursor(Handle::rect(RegionSelectionChrome::cursorHandle(handle)),
                                                    0, view_.devicePixelRatioF());
    owner->setCursor(cursor.value_or(QCursor(Qt::ArrowCursor)));
}

void OverlayRegionChrome::refreshRegionCursor(const QPointF& p) {
    QWidget* owner = cursorOwnerAt(view_.toWidget(p));
    if (completion_.editor() && completion_.editor()->spacePanActive) {
        owner->setCursor(Qt::OpenHandCursor);
        return;
    }
    const QRectF region = *selection().committedSelection();
    selection().hoverRadiusGrip(radiusGripHit(region, p));
    selection().hoverHandle(selection().radiusGripHovered()
                                ? std::nullopt
                                : RegionSelectionChrome::handleHit(region, p, OverlayMetrics::handleTolerance,
                                                                   OverlayMetrics::handleLeg,
                                                                   OverlayMetrics::handleInnerTolerance));
    if (selection().hoveredRegionHandle())
        setRegionHandleCursor(owner, *selection().hoveredRegionHandle());
    else if (selection().radiusGripHovered())
        owner->setCursor(CanvasCursors::cornerRadiusCursor(view_.devicePixelRatioF()));
    else if (!(view_.mode() != Mode::record && region.contains(p)))
        owner->setCursor(Qt::ArrowCursor);
    if (chrome_)
        chrome_->update();
}

void OverlayRegionChrome::setLayerShown(QWidget* layer, bool shown) {
    if (!layer)
        return;
    if (shown) {
        layer->setGraphicsEffect(nullptr);
        layer->show();
        return;
    }
    // A layer over the region may have taken the press of the drag under way (the overlay
    // claimed it from there); hiding it would end the delivery of that drag and its
    // release, so it stays in place and draws nothing.
    if (!layer->graphicsEffect()) {
        auto* clear = new QGraphicsOpacityEffect(layer);
        clear->setOpacity(0);
        layer->setGraphicsEffect(clear);
    }
}

bool OverlayRegionChrome::layerShown(const QWidget* layer) {
    return layer && layer->isVisible() && !layer->graphicsEffect();
}

void OverlayRegionChrome::layoutRegionBadge(bool animated) {
    if (!regionBadge_ || !selection().committedSelection() || badgeDragging_)
        return;
    const QRectF region = *selection().committedSelection();
    const QString text = RegionInfoBadgePainter::sizeText(region, view_.scale());
    if (text != regionBadge_->sizeText) {
        regionBadge_->sizeText = text;
        regionBadge_->update();
    }
    QList<QRectF> obstacles;
    if (toolbar_.toolbarContainer() && !toolbar_.toolbarContainer()->isHidden())
        obstacles.append(view_.fromWidget(QRectF(toolbar_.toolbarContainer()->geometry())));
    const QSizeF size = RegionInfoBadgePainter::measure(text, regionBadge_->toggleLabel);
    const QRectF frame = RegionBadgeLayout::frame(size, region, QRectF(0, 0, view_.width(), view_.height()),
                                                  badgeCorner_, obstacles);
    const QRect target = view_.toWidget(frame).toAlignedRect();
    if (target != regionBadge_->geometry()) {
        if (animated) {
            auto* glide = new QPropertyAnimation(regionBadge_, "geometry", regionBadge_);
            glide->setDuration(badgeGlideMilliseconds);
            glide->setEasingCurve(QEasingCurve::OutCubic);
            glide->setStartValue(regionBadge_->geometry());
            glide->setEndValue(target);
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            regionBadge_->setGeometry(target);
        }
    }
    view_.refreshCursorRects();
}

void OverlayRegionChrome::wireBadgeDragging(RegionInfoBadgeView* badge) {
    if (!badge)
        return;
    QPointer<ScreenshotOverlayView> self(&view_);
    QPointer<RegionInfoBadgeView> weakBadge(badge);
    // The badge reports in this view's widget coordinates (y down).
    badge->onDragMoved = [self, this, weakBadge](const QRectF& proposed) {
        if (!self || !weakBadge)
            return;
        badgeDragging_ = true;
        const QRectF bounds(0, 0, view_.width(), view_.height());
        weakBadge->setGeometry(keptInside(proposed, bounds).toAlignedRect());
    };
    badge->onDragEnded = [self, this, weakBadge](const QPointF& point) {
        if (!self || !weakBadge)
            return;
        badgeDragging_ = false;
        if (selection().committedSelection())
            setBadgeCorner(
                RegionBadgeLayout::nearestCorner(view_.fromWidget(point), *selection().committedSelection()));
        layoutRegionBadge(true);
    };
}

void OverlayRegionChrome::hideRegionChrome() {
    if (chromeHideWork_)
        chromeHideWork_->cancel();
    chromeHideWork_.reset();
    if (ArmedRecordingUI* armed = armedRecording()) {
        armed->suspendCameraPreview();
        armed->suspendEffectsPreview();
    }
    for (QWidget* widget : {chrome_, static_cast<QWidget*>(regionBadge_), toolbar_.toolbarContainer()})
        if (widget)
            widget->hide();
    setLayerShown(completion_.canvas(), false);
    setLayerShown(textCapture_.ocrOverlay(), false);
    for (QWidget* badge : std::as_const(textCapture_.qrBadges()))
        setLayerShown(badge, false);
    view_.refreshCursorRects();
    view_.update();
}

void OverlayRegionChrome::scheduleHide(double delaySeconds) {
    // A later press replaces the item without cancelling it; it finds the chrome hidden already.
    QPointer<ScreenshotOverlayView> self(&view_);
    chromeHideWork_ = scheduler().schedule(delaySeconds, [self, this] {
        if (self)
            hideRegionChrome();
    });
}

void OverlayRegionChrome::cancelScheduledHide() {
    if (chromeHideWork_)
        chromeHideWork_->cancel();
    chromeHideWork_.reset();
}

void OverlayRegionChrome::installChromeView() {
    if (chrome_)
        return;
    QPointer<ScreenshotOverlayView> self(&view_);
    auto* chromeView = new RegionChromeView(&view_);
    chromeView->render = [self, this](QPainter& painter) {
        if (self)
            drawRegionChrome(painter);
    };
    chromeView->show();
    chromeView->raise();
    chrome_ = chromeView;
}

void OverlayRegionChrome::installRegionBadge() {
    regionBadge_ = new RegionInfoBadgeView(L(QStringLiteral("capture.badge.shadow")),
                                           services().preferencesStore(), &view_);
    wireBadgeDragging(regionBadge_);
    regionBadge_->show();
    regionBadge_->raise();
    layoutRegionBadge(false);
}

void OverlayRegionChrome::dropChromeAndBadge() {
    dropWidget(chrome_);
    dropWidget(regionBadge_);
    badgeDragging_ = false;
    setBadgeCorner(RegionBadgeLayout::Corner::topLeft);
}
