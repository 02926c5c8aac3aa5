// Several windows in one capture: a Ctrl-click adds the window under the pointer to the
// region being annotated, the remove badges shown while Ctrl is held take one out again,
// and each change renders the composite anew and moves the editor onto it.
#include "capture/screenshot/OverlayComposites.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayDrawing.h"
#include "capture/screenshot/OverlayRegionChrome.h"
#include "capture/screenshot/OverlayTextCapture.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/RegionChromeView.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "capture/screenshot/WindowComposite.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace G = ScreenshotSelectionGeometry;

OverlayComposites::OverlayComposites(ScreenshotOverlayView& view, OverlayCompletion& completion,
                                     OverlayTextCapture& textCapture, OverlayToolbarPlacement& toolbar,
                                     OverlayRegionChrome& regionChrome, OverlayDrawing& drawing,
                                     OverlayWindowPicking& windows, Hooks hooks)
    : OverlayPart(view), completion_(completion), textCapture_(textCapture), toolbar_(toolbar),
      regionChrome_(regionChrome), drawing_(drawing), windows_(windows), hooks_(std::move(hooks)) {}

void OverlayComposites::applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase) {
    if (!completion_.editor() || !completion_.canvas())
        return;
    const QSizeF offset = G::regionChangeOffset(from, to, view_.height(), view_.scale());
    selection().resizeCommitted(to);
    completion_.canvas()->setGeometry(view_.toWidget(to).toRect());
    drawing_.applyCanvasCornerRadius();
    completion_.editor()->adjustRegion(newBase, offset);
    toolbar_.layoutToolbar();
    regionChrome_.layoutRegionBadge(false);
    if (textCapture_.ocrOverlay()) {
        textCapture_.ocrOverlay()->setGeometry(view_.toWidget(to).toRect());
        textCapture_.restartOCRAnalysis();
    }
    completion_.canvas()->setFocus(Qt::OtherFocusReason);
    if (regionChrome_.chrome())
        regionChrome_.chrome()->update();
    view_.redrawGrown(from);
    view_.redrawGrown(to);
}

void OverlayComposites::appendHoveredWindow() {
    const auto picked = windows_.pick(selection().reselectHoverWindowID());
    if (!picked)
        return;
    view_.redrawGrown(selection().reselectHoverRect());
    selection().hoverReselectWindow(std::nullopt, std::nullopt);
    if (composition_.contains(picked->id))
        return;
    QPointer<ScreenshotOverlayView> self(&view_);
    grabLayer(*picked, [self, this](std::optional<CaptureComposition::Layer> layer) {
        if (!self || !layer)
            return;
        // Read afresh: the composition may have changed while the grab ran.
        CaptureComposition next = composition_;
        if (!next.insert(*layer) || !selection().committedSelection())
            return;
        applyComposition(next, selection().committedSelection()->united(layer->frame));
    });
}

void OverlayComposites::grabLayer(const WindowPick& p,
                                  std::function<void(std::optional<CaptureComposition::Layer>)> done) {
    const auto preCaptured = windows_.preCapturedWindowImages().constFind(p.id);
    if (preCaptured != windows_.preCapturedWindowImages().constEnd()) {
        const auto [image, frame] = completion_.trimmedWindowDelivery(p.fullRect, p.id, *preCaptured);
        done(CaptureComposition::Layer{p.id, image, frame, p.z});
        return;
    }
    // The display's own pixels under the window, when nothing better can be had.
    const auto fromFrozen = [this](const WindowPick& p) {
        const QImage pixels = frozenCrop(p.rect);
        return pixels.isNull() ? std::nullopt
                               : std::optional<CaptureComposition::Layer>(
                                     CaptureComposition::Layer{p.id, pixels, p.rect, p.z});
    };
    if (!view_.handOff().captureWindowImage) {
        done(fromFrozen(p));
        return;
    }
    QPointer<ScreenshotOverlayView> self(&view_);
    view_.handOff().captureWindowImage(p.id, [self, this, p, done, fromFrozen](QImage grabbed) {
        if (!self)
            return;
        if (grabbed.isNull()) {
            done(fromFrozen(p));
            return;
        }
        const auto [image, frame] = completion_.trimmedWindowDelivery(p.fullRect, p.id, grabbed);
        done(CaptureComposition::Layer{p.id, image, frame, p.z});
    });
}

QImage OverlayComposites::frozenCrop(const QRectF& rect) const {
    if (view_.frozen().isNull())
        return {};
    const QRect pixels = G::pixelRect(rect, view_.height(), view_.scale()).intersected(view_.frozen().rect());
    return pixels.isEmpty() ? QImage() : view_.frozen().copy(pixels);
}

void OverlayComposites::applyComposition(const CaptureComposition& next, const QRectF& region) {
    if (!selection().committedSelection())
        return;
    const QRectF r = snapToPixels(clampToBounds(region));
    if (r.width() < CaptureComposition::minimumRegionSide ||
        r.height() < CaptureComposition::minimumRegionSide)
        return;
    const QImage image = WindowComposite::render(next.renderLayers(), r, view_.scale());
    if (image.isNull())
        return;
    composition_ = next;
    if (next.layers().size() >= 2)
        compositeBase_ = CaptureComposition::Layer::backdrop(image, r);
    else
        compositeBase_.reset();
    applyRegionChange(*selection().committedSelection(), r, image);
}

void OverlayComposites::removeWindowFromComposite(quint32 windowID) {
    CaptureComposition next = composition_;
    if (!next.remove(windowID))
        return;
    if (const auto united = next.unionRect())
        applyComposition(next, *united);
}

std::optional<quint32> OverlayComposites::removeBadgeHit(const QPointF& viewPoint) const {
    if (!hooks_.commandHeldWhileAnnotating() || view_.mode() != Mode::annotate)
        return std::nullopt;
    return composition_.removeBadgeHit(viewPoint, QSizeF(view_.size()), radiusGripArea());
}

void OverlayComposites::drawCompositionOutlines(QPainter& painter) {
    if (!hooks_.commandHeldWhileAnnotating() || view_.mode() != Mode::annotate)
        return;
    composition_.drawOutlines(painter, QSizeF(view_.size()), radiusGripArea());
}

std::optional<QRectF> OverlayComposites::radiusGripArea() const {
    // The grip shows on a committed region outside recording (the badges only in annotate mode).
    if (!selection().committedSelection() || view_.mode() == Mode::record)
        return std::nullopt;
    const QPointF centre =
        G::radiusGripCenter(*selection().committedSelection(), selection().regionCornerRadius());
    const double half = G::radiusGripHalfWidth;
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
}

void OverlayComposites::startWith(const CaptureComposition::Layer& layer) {
    composition_ = CaptureComposition(layer);
}

void OverlayComposites::reset() {
    compositeBase_.reset();
    composition_ = CaptureComposition();
}
