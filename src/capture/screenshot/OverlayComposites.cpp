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
#include "capture/screenshot/OverlayWindowList.h"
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

OverlayComposites::OverlayComposites(ScreenshotOverlayView& view, OverlayCompositeLayers& layers,
                                     OverlayWindowList& windows, OverlayCompletion& completion,
                                     OverlayTextCapture& textCapture, OverlayRegionChrome& regionChrome,
                                     OverlayDrawing& drawing)
    : OverlayPart(view), layers_(layers), windows_(windows), completion_(completion),
      textCapture_(textCapture), regionChrome_(regionChrome), drawing_(drawing) {
    // The capture starts over when the region is given up: no windows, no held Ctrl.
    completion_.follow([this](const OverlayOutcome& outcome) {
        if (outcome.kind == OverlayOutcome::Kind::regionAbandoned)
            layers_.reset();
    });
}

void OverlayComposites::applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase) {
    if (!completion_.editor() || !completion_.canvas())
        return;
    const QSizeF offset = G::regionChangeOffset(from, to, view_.height(), view_.scale());
    // The bar and the size badge follow the region.
    selection().resizeCommitted(to);
    completion_.canvas()->setGeometry(view_.toWidget(to).toRect());
    drawing_.applyCanvasCornerRadius();
    completion_.editor()->elementCommands().adjustRegion(newBase, offset);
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
    if (layers_.composition().contains(picked->id))
        return;
    QPointer<ScreenshotOverlayView> self(&view_);
    grabLayer(*picked, [self, this](std::optional<CaptureComposition::Layer> layer) {
        if (!self || !layer)
            return;
        // Read afresh: the composition may have changed while the grab ran.
        CaptureComposition next = layers_.composition();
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
    layers_.replace(next, next.layers().size() >= 2
                              ? std::optional(CaptureComposition::Layer::backdrop(image, r))
                              : std::nullopt);
    applyRegionChange(*selection().committedSelection(), r, image);
}

void OverlayComposites::removeWindowFromComposite(quint32 windowID) {
    CaptureComposition next = layers_.composition();
    if (!next.remove(windowID))
        return;
    if (const auto united = next.unionRect())
        applyComposition(next, *united);
}
