// What a finished selection becomes: the editor in place (annotate), text recognition,
// a translation, a recording armed or a scroll capture; which image stands for it; the
// flattened result; the remembered region; and the teardown when the user starts over.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/editor/AnnotationEditorController.h"
#include "capture/editor/AnnotationStyleStore.h"
#include "capture/editor/EditorLanguageServices.h"
#include "capture/editor/EditorTranslationPipeline.h"
#include "capture/screen/RegionInfoBadgeView.h"
#include "capture/screen/RegionSelectionChrome.h"
#include "capture/screen/ScreenshotDiagnostics.h"
#include "capture/screenshot/ArmedRecordingPreviews.h"
#include "capture/screenshot/RegionChromeView.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "clipboard/OwnClipboard.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "shared/localization/Localization.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace G = ScreenshotSelectionGeometry;

namespace {

const QString lastRegionKey = QStringLiteral("screenshot.lastRegionGlobal");

EditorServices systemEditorServices() {
    return EditorServices{Platform::scheduler(), AnnotationStyleStorage::userDefaults(),
                          EditorLanguageServices::unavailable(), EditorTranslationPipeline::system()};
}

bool imageAnalysisSupported() {
    const auto engine = Platform::imageAnalyzerEngine();
    return engine && engine->isSupported();
}

// Runs the work on a later turn of the main loop while the view still exists, as the
// hand-offs that start background work do.
void onNextTurn(ScreenshotOverlayView* view, std::function<void(ScreenshotOverlayView&)> work) {
    QPointer<ScreenshotOverlayView> self(view);
    Platform::scheduler().schedule(0, [self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}

template <typename T> void dropWidget(T*& widget) {
    if (!widget)
        return;
    // Deferred: the teardown may run inside a handler of the widget itself (a toolbar button).
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

} // namespace

// --- Commit ---

void ScreenshotOverlayView::commitSelection(const QRectF& rect) {
    if (phase != Phase::drawing)
        return;
    if (!hasFrozenBitmap() && mode != Mode::record && mode != Mode::scrollCapture) {
        pendingCaptureRect = rect;
        QPointer<ScreenshotOverlayView> self(this);
        pendingCommit = [self, rect] {
            if (self)
                self->commitSelection(rect);
        };
        redrawGrown(rect);
        return;
    }
    switch (mode) {
    case Mode::annotate: {
        const QImage image = croppedImage(rect);
        if (image.isNull())
            return;
        composition = CaptureComposition(CaptureComposition::Layer::backdrop(image, rect));
        beginAnnotation(rect, image);
        return;
    }
    case Mode::captureText: {
        const QImage image = croppedImage(rect);
        if (image.isNull() || textCaptureInFlight)
            return;
        textCaptureInFlight = true;
        onNextTurn(this, [image](ScreenshotOverlayView& view) { view.captureTextAndFinish(image); });
        return;
    }
    case Mode::record:
        beginRecordArming(rect, std::nullopt);
        return;
    case Mode::scrollCapture:
        if (windowFrame())
            onScrollRegion(globalRect(rect), std::nullopt);
        else
            onFinish(AnnotationResult::cancelled(), std::nullopt);
        return;
    case Mode::translate: {
        const QImage image = croppedImage(rect);
        if (image.isNull())
            return;
        finishTranslateRegion(rect, image);
        return;
    }
    }
}

void ScreenshotOverlayView::completeSelection(const QRectF& rect, std::optional<quint32> windowID) {
    switch (mode) {
    case Mode::record:
        beginRecordArming(rect, windowID);
        return;
    case Mode::scrollCapture:
        if (windowFrame())
            onScrollRegion(globalRect(rect), windowID);
        else
            onFinish(AnnotationResult::cancelled(), std::nullopt);
        return;
    case Mode::annotate:
    case Mode::captureText:
    case Mode::translate:
        break;
    }
    QPointer<ScreenshotOverlayView> self(this);
    resolveCaptureImage(rect, windowID, [self](const QImage& image, const CaptureComposition::Layer& layer) {
        if (!self)
            return;
        switch (self->mode) {
        case Mode::annotate:
            self->composition = CaptureComposition(layer);
            self->beginAnnotation(layer.frame, image);
            return;
        case Mode::captureText:
            if (self->textCaptureInFlight)
                return;
            self->textCaptureInFlight = true;
            onNextTurn(self, [image](ScreenshotOverlayView& view) { view.captureTextAndFinish(image); });
            return;
        case Mode::translate:
            self->finishTranslateRegion(layer.frame, image);
            return;
        case Mode::record:
        case Mode::scrollCapture:
            return;
        }
    });
}

// --- Choosing the image ---

void ScreenshotOverlayView::resolveCaptureImage(
    const QRectF& rect, std::optional<quint32> windowID,
    std::function<void(const QImage&, const CaptureComposition::Layer&)> deliver) {
    const auto picked = pick(windowID);
    const int z = picked ? picked->z : 0;
    if (windowID) {
        const quint32 w = *windowID;
        const auto preCaptured = preCapturedWindowImages.constFind(w);
        if (preCaptured != preCapturedWindowImages.constEnd()) {
            const auto [image, frame] = trimmedWindowDelivery(rect, w, *preCaptured);
            deliver(image, CaptureComposition::Layer{w, image, frame, z});
            return;
        }
        if (captureWindowImage) {
            QPointer<ScreenshotOverlayView> self(this);
            const auto grab = captureWindowImage;
            onNextTurn(this, [self, grab, rect, w, z, deliver](ScreenshotOverlayView&) {
                grab(w, [self, rect, w, z, deliver](QImage grabbed) {
                    if (!self)
                        return;
                    if (!grabbed.isNull()) {
                        const auto [image, frame] = self->trimmedWindowDelivery(rect, w, grabbed);
                        deliver(image, CaptureComposition::Layer{w, image, frame, z});
                        return;
                    }
                    // No grab: the display's pixels, still named after the window.
                    const QImage crop = self->croppedImage(rect);
                    if (crop.isNull()) {
                        self->dropPendingCapture();
                        return;
                    }
                    deliver(crop, CaptureComposition::Layer{w, crop, rect, z});
                });
            });
            return;
        }
    }
    const QImage crop = croppedImage(rect);
    if (crop.isNull()) {
        dropPendingCapture();
        return;
    }
    deliver(crop, CaptureComposition::Layer::backdrop(crop, rect));
}

void ScreenshotOverlayView::dropPendingCapture() {
    // Nothing can stand for the selection: the overlay takes presses again.
    redrawGrown(pendingCaptureRect);
    pendingCaptureRect.reset();
}

std::pair<QImage, QRectF> ScreenshotOverlayView::trimmedWindowDelivery(const QRectF& pickedRect,
                                                                       quint32 windowID,
                                                                       const QImage& image) {
    const auto trim = preCapturedTrims.constFind(windowID);
    const auto stored = preCapturedWindowImages.constFind(windowID);
    // Only the image grabbed at session start was trimmed; a later grab is used whole.
    if (trim != preCapturedTrims.constEnd() && stored != preCapturedWindowImages.constEnd() &&
        stored->cacheKey() == image.cacheKey()) {
        const QRect box = trim->box;
        ScreenshotDiagnostics::log(
            QStringLiteral("windowGrab trimmed transparent margin %1x%2 → %3x%4 at %5,%6")
                .arg(image.width())
                .arg(image.height())
                .arg(box.width())
                .arg(box.height())
                .arg(box.x())
                .arg(box.y()));
        return {trim->image, G::trimmedWindowFrame(pickedRect, image.size(), box, trim->image.size(), scale)};
    }
    return {image, G::imageFrame(pickedRect.topLeft(), image.size(), scale)};
}

QImage ScreenshotOverlayView::croppedImage(const QRectF& rect) const {
    if (compositeBase)
        return compositeCrop(*compositeBase, rect);
    if (frozen.isNull())
        return {};
    // Cut to the image first: a copy beyond its edge would be padded with black.
    const QRect pixels = G::pixelRect(rect, height(), scale).intersected(frozen.rect());
    if (pixels.isEmpty())
        return {};
    return frozen.copy(pixels);
}

QImage ScreenshotOverlayView::compositeCrop(const CaptureComposition::Layer& layer,
                                            const QRectF& rect) const {
    const double s = std::max(scale, 1.0);
    const int w = static_cast<int>(std::round(s * rect.width()));
    const int h = static_cast<int>(std::round(s * rect.height()));
    if (w < 1 || h < 1 || layer.image.isNull())
        return {};
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    out.fill(Qt::transparent);
    // The layer at its own pixel size, placed by its frame's lower-left corner (y up).
    const int x = static_cast<int>(std::round(s * (layer.frame.left() - rect.left())));
    const int yUp = static_cast<int>(std::round(s * (layer.frame.top() - rect.top())));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(x, h - yUp - layer.image.height()), layer.image);
    return out;
}

// --- The editor in place ---

void ScreenshotOverlayView::beginAnnotation(const QRectF& rect, const QImage& image) {
    pendingCaptureRect.reset();
    committedSelection = rect;

    editor = std::make_unique<AnnotationEditorController>(
        AnnotationDocument(image, scale, std::nullopt, {}),
        editorServices ? editorServices() : systemEditorServices(), std::nullopt, true);
    editor->setTool(AnnotationTool::select);
    editor->allowsCropTool = false;

    canvas = new AnnotationCanvasView(*editor, this);
    canvas->setGeometry(toWidget(rect).toRect());
    QPointer<ScreenshotOverlayView> self(this);
    editor->onChange = [self] {
        if (!self)
            return;
        if (self->canvas)
            self->canvas->controllerDidChange();
        self->scheduleHintRefresh();
    };
    hintEditorConnection = connect(editor.get(), &AnnotationEditorController::aboutToChange, this,
                                   [this] { scheduleHintRefresh(); });
    canvas->onEscape = [self] {
        if (self)
            self->onFinish(AnnotationResult::cancelled(), std::nullopt);
    };
    canvas->onRegionZoom = [self](double delta) {
        // The canvas still takes the wheel while a drag of the region runs.
        if (self && !self->pendingRegion)
            self->zoomRegion(delta);
    };
    canvas->hostChromeClaimsPoint = [self](const QPointF& windowPoint) {
        return self && self->chromeClaims(windowPoint);
    };
    canvas->show();
    applyCanvasCornerRadius();

    auto* chromeView = new RegionChromeView(this);
    chromeView->render = [self](QPainter& painter) {
        if (self)
            self->drawRegionChrome(painter);
    };
    chromeView->show();
    chromeView->raise();
    chrome = chromeView;

    regionBadge = new RegionInfoBadgeView(L(QStringLiteral("capture.badge.shadow")), this);
    wireBadgeDragging(regionBadge);
    regionBadge->show();
    regionBadge->raise();
    layoutRegionBadge(false);

    editor->supportsOCR = imageAnalysisSupported();
    editor->supportsTranslation = true;
    addToolbar(rect);

    editor->onCopyAllRecognizedText = [self] {
        if (!self || !self->ocrPlainText || self->ocrPlainText->isEmpty())
            return false;
        OwnClipboard::writeString(OwnClipboardWrite::derived, *self->ocrPlainText);
        return true;
    };
    // Only changes of the switch count, applied on the next turn of the main loop.
    ocrConnection = connect(editor.get(), &AnnotationEditorController::ocrModeChanged, this,
                            [this, last = editor->ocrMode()](bool on) mutable {
                                if (on == last)
                                    return;
                                last = on;
                                onNextTurn(this, [on](ScreenshotOverlayView& view) {
                                    if (on)
                                        view.enterOCRMode();
                                    else
                                        view.exitOCRMode();
                                });
                            });

    phase = Phase::annotating;
    refreshCursorRects();
    canvas->setFocus(Qt::OtherFocusReason);
    update();
    onBeganAnnotation();
}

bool ScreenshotOverlayView::chromeClaims(const QPointF& windowPoint) const {
    if (!committedSelection)
        return false;
    const QPointF widgetPoint = window() ? mapFrom(window(), windowPoint) : windowPoint;
    const QPointF p = fromWidget(widgetPoint);
    const auto on = [&](const QWidget* widget) {
        return widget && !widget->isHidden() && QRectF(widget->geometry()).contains(widgetPoint);
    };
    const QRectF& region = *committedSelection;
    return on(toolbarContainer) || on(regionBadge) || removeBadgeHit(p) || radiusGripHit(region, p) ||
           RegionSelectionChrome::handleHit(region, p, handleTolerance, handleLeg, handleInnerTolerance);
}

void ScreenshotOverlayView::drawRegionChrome(QPainter& painter) {
    if (phase != Phase::annotating || !committedSelection)
        return;
    const QRectF region = *committedSelection;
    const QRectF frame = toWidget(region);
    RegionSelectionChrome::strokeBorder(painter, frame, regionCornerRadius);
    // The chrome names handles y-down, as the painter runs; the view's are y-up.
    RegionSelectionChrome::drawHandles(
        painter, frame,
        hoveredRegionHandle
            ? std::optional<RectHandle>(RegionSelectionChrome::cursorHandle(*hoveredRegionHandle))
            : std::nullopt);
    drawCompositionOutlines(painter);
    if (mode != Mode::record)
        drawRadiusGrip(painter, region, radiusGripHovered);
}

// --- Finishing ---

void ScreenshotOverlayView::finish(AnnotationAction action) {
    if (committedSelection)
        saveLastRegion(*committedSelection);
    // Pixels only: the PNG is encoded once, off the main thread, where the result goes.
    QImage flat;
    if (editor)
        flat = AnnotationRenderer::rounded(editor->flattenImage(), regionCornerRadius * scale);
    if (flat.isNull()) {
        onFinish(AnnotationResult::cancelled(), std::nullopt);
        return;
    }
    std::optional<QRectF> global;
    if (committedSelection && windowFrame())
        global = globalRect(*committedSelection);
    onFinish(AnnotationResult::finished(flat, action), global);
}

void ScreenshotOverlayView::finishTranslateRegion(const QRectF& rect, const QImage& image) {
    if (textCaptureInFlight || !windowFrame()) {
        onFinish(AnnotationResult::cancelled(), std::nullopt);
        return;
    }
    textCaptureInFlight = true;
    onRegionTranslate(image, globalRect(rect));
}

// --- The remembered region ---

void ScreenshotOverlayView::saveLastRegion(const QRectF& rect) {
    if (!windowFrame())
        return;
    Platform::standardUserDefaults().setString(lastRegionKey, G::regionString(globalRect(rect)));
}

std::optional<QRectF> ScreenshotOverlayView::lastRegionLocal() const {
    const auto frame = windowFrame();
    const auto text = Platform::standardUserDefaults().stringForKey(lastRegionKey);
    if (!frame || !text)
        return std::nullopt;
    const auto stored = G::regionFromString(*text);
    if (!stored)
        return std::nullopt;
    return G::lastRegionLocal(*stored, QRectF(frame->topLeft(), QSizeF(size())));
}

// --- Tearing down and starting over ---

void ScreenshotOverlayView::tearDownSessionUI() {
    ArmedRecordingPreviews::endCameraPreview(false);
    ArmedRecordingPreviews::endEffectsPreview();
    disconnect(ocrConnection);
    exitOCRMode();
    for (const auto& connection : std::as_const(toolbarConnections))
        disconnect(connection);
    toolbarConnections.clear();
    dropWidget(toolbarContainer);
    toolbarConstraints.reset();
    toolbarManualAnchor.reset();
    toolbarDragAnchor.reset();
    disconnect(hintEditorConnection);
    dropWidget(canvas);
    if (editor) {
        // The canvas goes first (its deletion is queued first); the editor follows it.
        editor->onChange = [] {};
        AnnotationEditorController* released = editor.release();
        released->setParent(this);
        released->deleteLater();
    }
    dropWidget(chrome);
    dropWidget(regionBadge);
    badgeDragging = false;
    badgeCorner = RegionBadgeLayout::Corner::topLeft;
}

void ScreenshotOverlayView::abandonCommittedRegion() {
    reselectAnchor.reset();
    setReselectHover(std::nullopt, std::nullopt);
    tearDownSessionUI();
    const auto previous = committedSelection;
    committedSelection.reset();
    recordWindowID.reset();
    hoveredRegionHandle.reset();
    pendingCaptureRect.reset();
    compositeBase.reset();
    radiusGripHovered = false;
    commandHeldWhileAnnotating = false;
    composition = CaptureComposition();
    phase = Phase::drawing;
    start.reset();
    current.reset();
    loupePoint.reset();
    lastSnapQueryPoint.reset();
    snapCandidates.clear();
    dragSnapSuppressed = false;
    refreshCursorRects();
    setFocus(Qt::OtherFocusReason);
    setCursor(Qt::CrossCursor);
    redrawGrown(previous);
}

// --- Re-basing the editor on a changed region ---

void ScreenshotOverlayView::applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase) {
    if (!editor || !canvas)
        return;
    const QSizeF offset = G::regionChangeOffset(from, to, height(), scale);
    committedSelection = to;
    canvas->setGeometry(toWidget(to).toRect());
    regionCornerRadius = std::min(regionCornerRadius, std::min(to.width(), to.height()) / 2);
    applyCanvasCornerRadius();
    editor->adjustRegion(newBase, offset);
    layoutToolbar();
    layoutRegionBadge(false);
    if (ocrOverlay) {
        ocrOverlay->setGeometry(toWidget(to).toRect());
        restartOCRAnalysis();
    }
    canvas->setFocus(Qt::OtherFocusReason);
    if (chrome)
        chrome->update();
    redrawGrown(from);
    redrawGrown(to);
}
