// What a finished selection becomes: the editor in place (annotate), text recognition,
// a translation, a recording armed or a scroll capture; which image stands for it; the
// flattened result; the remembered region; and the teardown when the user starts over.
#include "capture/screenshot/OverlayCompletion.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayWindowList.h"
#include "capture/screenshot/RegionChromeView.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "capture/screenshot/ScreenshotTextRecognition.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/Clipboard.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "shared/ui/InputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <cmath>

namespace G = ScreenshotSelectionGeometry;

namespace {

const QString lastRegionKey = QStringLiteral("screenshot.lastRegionGlobal");

EditorServices systemEditorServices(const CaptureContext& context) {
    return EditorServices::forCapture(context);
}

bool imageAnalysisSupported(const PlatformServices& services) {
    const auto engine = services.imageAnalyzerEngine();
    return engine && engine->isSupported();
}

// Runs the work on a later turn of the main loop while the view still exists, as the
// hand-offs that start background work do.
void onNextTurn(ScreenshotOverlayView& view, std::function<void(ScreenshotOverlayView&)> work) {
    QPointer<ScreenshotOverlayView> self(&view);
    view.context().scheduler.schedule(0, [self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}

// The thread pool, as the capture's other picture work; the image comes back through the
// application object on a later turn of the main loop (never inside finish, however fast
// the flatten), and the reply checks that the overlay is still there.
void flattenOnPool(std::function<QImage()> flatten, std::function<void(QImage)> done) {
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    QThreadPool::globalInstance()->start(
        [flatten = std::move(flatten), done = std::move(done), app]() mutable {
            QImage image = flatten();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app.data(), [done = std::move(done), image = std::move(image)] { done(image); },
                Qt::QueuedConnection);
        });
}

} // namespace

OverlayCompletion::OverlayCompletion(ScreenshotOverlayView& view, OverlayElementMode& elements,
                                     OverlayWindowList& windows, OverlayCompositeLayers& layers)
    : OverlayPart(view), elements_(elements), windows_(windows), layers_(layers),
      flattenWorker_(flattenOnPool) {}

OverlayCompletion::~OverlayCompletion() = default;

void OverlayCompletion::commitSelection(const QRectF& rect) {
    if (selection().phase() != Phase::drawing)
        return;
    if (!view_.hasFrozenBitmap() && view_.mode() != Mode::record && view_.mode() != Mode::scrollCapture) {
        selection().awaitCapture(rect);
        QPointer<ScreenshotOverlayView> self(&view_);
        pendingCommit_ = [self, this, rect] {
            if (self)
                commitSelection(rect);
        };
        view_.redrawGrown(rect);
        return;
    }
    switch (view_.mode()) {
    case Mode::annotate: {
        const QImage image = croppedImage(rect);
        if (image.isNull())
            return;
        layers_.startWith(CaptureComposition::Layer::backdrop(image, rect));
        beginAnnotation(rect, image);
        return;
    }
    case Mode::captureText: {
        const QImage image = croppedImage(rect);
        if (!image.isNull())
            captureTextOnNextTurn(image);
        return;
    }
    case Mode::record:
        outcome_.tell(OverlayOutcome::recording(rect, std::nullopt));
        return;
    case Mode::scrollCapture:
        if (view_.windowFrame())
            view_.handOff().report(
                RegionScreenshotReport::ScrollRegion{view_.globalRect(rect), std::nullopt});
        else
            view_.handOff().report(RegionScreenshotReport::cancelled());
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

void OverlayCompletion::completeSelection(const QRectF& rect, std::optional<quint32> windowID) {
    switch (view_.mode()) {
    case Mode::record:
        outcome_.tell(OverlayOutcome::recording(rect, windowID));
        return;
    case Mode::scrollCapture:
        if (view_.windowFrame())
            view_.handOff().report(RegionScreenshotReport::ScrollRegion{view_.globalRect(rect), windowID});
        else
            view_.handOff().report(RegionScreenshotReport::cancelled());
        return;
    case Mode::annotate:
    case Mode::captureText:
    case Mode::translate:
        break;
    }
    QPointer<ScreenshotOverlayView> self(&view_);
    resolveCaptureImage(rect, windowID,
                        [self, this](const QImage& image, const CaptureComposition::Layer& layer) {
                            if (!self)
                                return;
                            switch (view_.mode()) {
                            case Mode::annotate:
                                layers_.startWith(layer);
                                beginAnnotation(layer.frame, image);
                                return;
                            case Mode::captureText:
                                captureTextOnNextTurn(image);
                                return;
                            case Mode::translate:
                                finishTranslateRegion(layer.frame, image);
                                return;
                            case Mode::record:
                            case Mode::scrollCapture:
                                return;
                            }
                        });
}

void OverlayCompletion::resolveCaptureImage(
    const QRectF& rect, std::optional<quint32> windowID,
    std::function<void(const QImage&, const CaptureComposition::Layer&)> deliver) {
    const auto picked = windows_.pick(windowID);
    const int z = picked ? picked->z : 0;
    if (windowID) {
        const quint32 w = *windowID;
        const auto preCaptured = windows_.preCapturedWindowImages().constFind(w);
        if (preCaptured != windows_.preCapturedWindowImages().constEnd()) {
            const auto [image, frame] = trimmedWindowDelivery(rect, w, *preCaptured);
            deliver(image, CaptureComposition::Layer{w, image, frame, z});
            return;
        }
        if (view_.handOff().captureWindowImage) {
            QPointer<ScreenshotOverlayView> self(&view_);
            const auto grab = view_.handOff().captureWindowImage;
            onNextTurn(view_, [self, this, grab, rect, w, z, deliver](ScreenshotOverlayView&) {
                grab(w, [self, this, rect, w, z, deliver](QImage grabbed) {
                    if (!self)
                        return;
                    if (!grabbed.isNull()) {
                        const auto [image, frame] = trimmedWindowDelivery(rect, w, grabbed);
                        deliver(image, CaptureComposition::Layer{w, image, frame, z});
                        return;
                    }
                    // No grab: the display's pixels, still named after the window.
                    const QImage crop = croppedImage(rect);
                    if (crop.isNull()) {
                        dropPendingCapture();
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

void OverlayCompletion::dropPendingCapture() {
    // Nothing can stand for the selection: the overlay takes presses again.
    view_.redrawGrown(selection().pendingCaptureRect());
    selection().dropAwaitedCapture();
}

std::pair<QImage, QRectF> OverlayCompletion::trimmedWindowDelivery(const QRectF& pickedRect, quint32 windowID,
                                                                   const QImage& image) {
    const auto trim = windows_.preCapturedTrims().constFind(windowID);
    const auto stored = windows_.preCapturedWindowImages().constFind(windowID);
    // Only the image grabbed at session start was trimmed; a later grab is used whole.
    if (trim != windows_.preCapturedTrims().constEnd() &&
        stored != windows_.preCapturedWindowImages().constEnd() && stored->cacheKey() == image.cacheKey()) {
        const QRect box = trim->box;
        ScreenshotDiagnostics::log(
            QStringLiteral("windowGrab trimmed transparent margin %1x%2 → %3x%4 at %5,%6")
                .arg(image.width())
                .arg(image.height())
                .arg(box.width())
                .arg(box.height())
                .arg(box.x())
                .arg(box.y()));
        return {trim->image,
                G::trimmedWindowFrame(pickedRect, image.size(), box, trim->image.size(), view_.scale())};
    }
    return {image, G::imageFrame(pickedRect.topLeft(), image.size(), view_.scale())};
}

QImage OverlayCompletion::croppedImage(const QRectF& rect) const {
    if (const auto& base = layers_.compositeBase())
        return compositeCrop(*base, rect);
    if (view_.frozen().isNull())
        return {};
    // Cut to the image first: a copy beyond its edge would be padded with black.
    const QRect pixels = G::pixelRect(rect, view_.height(), view_.scale()).intersected(view_.frozen().rect());
    if (pixels.isEmpty())
        return {};
    return view_.frozen().copy(pixels);
}

QImage OverlayCompletion::compositeCrop(const CaptureComposition::Layer& layer, const QRectF& rect) const {
    const double s = std::max(view_.scale(), 1.0);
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

void OverlayCompletion::beginAnnotation(const QRectF& rect, const QImage& image) {
    selection().commit(rect);

    editor_ = std::make_unique<AnnotationEditorController>(
        AnnotationDocument(image, view_.scale(), std::nullopt, {}),
        view_.handOff().editorServices ? view_.handOff().editorServices()
                                       : systemEditorServices(view_.context()),
        std::nullopt, true);
    editor_->setTool(AnnotationTool::select);
    editor_->allowsCropTool = false;

    canvas_ = new AnnotationCanvasView(*editor_, services(), view_.context().pinches, &view_);
    canvas_->setGeometry(view_.toWidget(rect).toRect());
    QPointer<ScreenshotOverlayView> self(&view_);
    editor_->onChange = [self, this] {
        if (!self)
            return;
        if (canvas_)
            canvas_->controllerDidChange();
        view_.scheduleHintRefresh();
    };
    canvas_->onEscape = [self, this] {
        if (self)
            view_.handOff().report(RegionScreenshotReport::cancelled());
    };
    canvas_->show();
    editor_->supportsOCR = imageAnalysisSupported(services());
    editor_->supportsTranslation = true;
    // The parts above follow the editor from here: the hints and text capture, the canvas's
    // wheel and corner, and the chrome, the badge and the bar over the region.
    outcome_.tell(OverlayOutcome::of(OverlayOutcome::Kind::editorShown));

    selection().enterAnnotation();
    view_.refreshCursorRects();
    canvas_->setFocus(Qt::OtherFocusReason);
    view_.update();
    emit view_.annotationBegan();
}

void OverlayCompletion::finish(AnnotationAction action) {
    if (inputHold_)
        return;
    if (selection().committedSelection())
        saveLastRegion(*selection().committedSelection());
    if (!editor_) {
        view_.handOff().report(RegionScreenshotReport::cancelled());
        return;
    }
    std::optional<QRectF> global;
    if (selection().committedSelection() && view_.windowFrame())
        global = view_.globalRect(*selection().committedSelection());
    // Values only cross to the worker: the document shares its picture and elements until
    // either side changes them, and the overlay may be gone when the picture is made.
    const AnnotationDocument document = editor_->document();
    const double cornerRadius = selection().regionCornerRadius() * view_.scale();
    inputHold_ = std::make_unique<InputHold>(QList<QWidget*>{&view_});
    QPointer<ScreenshotOverlayView> self(&view_);
    // Pixels only: the PNG is encoded once, off the main thread, where the result goes.
    flattenWorker_(
        [document, cornerRadius] {
            return AnnotationRenderer::rounded(AnnotationRenderer::render(document), cornerRadius);
        },
        [self, this, action, global](const QImage& flat) {
            if (!self)
                return;
            inputHold_.reset();
            if (flat.isNull())
                view_.handOff().report(RegionScreenshotReport::cancelled());
            else
                view_.handOff().report(
                    RegionScreenshotReport::Finished{AnnotationResult::finished(flat, action), global});
        });
}

void OverlayCompletion::finishTranslateRegion(const QRectF& rect, const QImage& image) {
    if (textCaptureInFlight_ || !view_.windowFrame()) {
        view_.handOff().report(RegionScreenshotReport::cancelled());
        return;
    }
    textCaptureInFlight_ = true;
    view_.handOff().report(RegionScreenshotReport::TranslateRegion{image, view_.globalRect(rect)});
}

void OverlayCompletion::saveLastRegion(const QRectF& rect) {
    if (!view_.windowFrame())
        return;
    services().preferencesStore().setString(lastRegionKey, G::regionString(view_.globalRect(rect)));
}

std::optional<QRectF> OverlayCompletion::lastRegionLocal() const {
    const auto frame = view_.windowFrame();
    const auto text = services().preferencesStore().stringForKey(lastRegionKey);
    if (!frame || !text)
        return std::nullopt;
    const auto stored = G::regionFromString(*text);
    if (!stored)
        return std::nullopt;
    return G::lastRegionLocal(*stored, QRectF(frame->topLeft(), QSizeF(view_.size())));
}

void OverlayCompletion::tearDownSessionUI() {
    if (ArmedRecordingUI* armed = armedRecording()) {
        armed->endCameraPreview(false);
        armed->endEffectsPreview();
    }
    // What follows the editor lets go of it before the canvas goes, and the chrome, the badge
    // and the bar go with it.
    outcome_.tell(OverlayOutcome::of(OverlayOutcome::Kind::editorDropped));
    dropWidget(canvas_);
    if (editor_) {
        // The canvas goes first (its deletion is queued first); the editor follows it.
        editor_->onChange = [] {};
        AnnotationEditorController* released = editor_.release();
        released->setParent(&view_);
        released->deleteLater();
    }
}

void OverlayCompletion::abandonCommittedRegion() {
    selection().dropReselectAnchor();
    // The reselect offer is withdrawn.
    view_.redrawGrown(selection().reselectHoverRect());
    selection().hoverReselectWindow(std::nullopt, std::nullopt);
    tearDownSessionUI();
    const auto previous = selection().committedSelection();
    selection().clear();
    outcome_.tell(OverlayOutcome::of(OverlayOutcome::Kind::regionAbandoned));
    elements_.forgetSnapCandidates();
    view_.refreshCursorRects();
    view_.setFocus(Qt::OtherFocusReason);
    view_.setCursor(Qt::CrossCursor);
    view_.redrawGrown(previous);
}

void OverlayCompletion::switchToRecording(const QRectF& region) {
    tearDownSessionUI();
    view_.setMode(Mode::record);
    outcome_.tell(OverlayOutcome::recording(region, std::nullopt));
}

void OverlayCompletion::captureTextOnNextTurn(const QImage& image) {
    if (textCaptureInFlight_)
        return;
    textCaptureInFlight_ = true;
    onNextTurn(view_, [this, image](ScreenshotOverlayView&) { captureTextAndFinish(image); });
}

void OverlayCompletion::captureTextAndFinish(const QImage& image) {
    // The text is read and reported once, however often this is reached.
    if (textCaptureStarted_)
        return;
    textCaptureStarted_ = true;
    textCaptureInFlight_ = true;
    QPointer<ScreenshotOverlayView> self(&view_);
    ScreenshotTextRecognition::captureText(
        image, &view_,
        [self, this](const QString& text) {
            if (self)
                view_.handOff().report(RegionScreenshotReport::TextCaptured{text});
        },
        services().imageAnalyzerEngine(), services().backend<Clipboard>());
}

bool OverlayCompletion::deselect() {
    if (!editor_ || (!editor_->selectedID() && editor_->coSelectedIDs().isEmpty()))
        return false;
    editor_->session().clearSelection();
    if (canvas_)
        canvas_->update();
    return true;
}

void OverlayCompletion::releaseEditor() {
    editor_.reset();
}

void OverlayCompletion::setEditorForTesting(std::unique_ptr<AnnotationEditorController> editor) {
    editor_ = std::move(editor);
}
