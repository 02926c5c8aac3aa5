// The overlay's parts, made bottom-up: each is given the parts below it that it uses, and
// reaches a part above it only through the callbacks wired here.
#include "capture/screenshot/OverlayParts.h"

void ScreenshotOverlayView::makeParts() {
    loupe_ = std::make_unique<OverlayLoupe>(*this);
    elements_ = std::make_unique<OverlayElementMode>(
        *this, OverlayElementMode::WindowLookup{
                   [this] { return windows().primaryDisplayHeight(); },
                   [this](const QPointF& viewPoint) { return windows().frontWindowContaining(viewPoint); }});
    completion_ = std::make_unique<OverlayCompletion>(
        *this, *elements_,
        OverlayCompletion::Hooks{
            .pickWindow = [this](std::optional<quint32> windowID) { return windows().pick(windowID); },
            .preCapturedWindowImages = [this]() -> const QHash<quint32, QImage>& {
                return windows().preCapturedWindowImages();
            },
            .preCapturedTrims = [this]() -> const QHash<quint32, TrimmedWindowImage>& {
                return windows().preCapturedTrims();
            },
            .clearReselectHover = [this] { windows().setReselectHover(std::nullopt, std::nullopt); },
            .compositeBase = [this]() -> const std::optional<CaptureComposition::Layer>& {
                return composites().compositeBase();
            },
            .startComposite =
                [this](const CaptureComposition::Layer& layer) { composites().startWith(layer); },
            .regionAbandoned =
                [this] {
                    keyboard().forgetCommandHeld();
                    composites().reset();
                },
            .armRecording =
                [this](const QRectF& rect, std::optional<quint32> windowID) {
                    arming().beginRecordArming(rect, windowID);
                },
            .textCaptureInFlight = [this] { return textCapture().textCaptureInFlight(); },
            .setTextCaptureInFlight =
                [this](bool inFlight) { textCapture().setTextCaptureInFlight(inFlight); },
            .captureText = [this](const QImage& image) { textCapture().captureTextAndFinish(image); },
            .recognizedText = [this] { return textCapture().ocrPlainText(); },
            .hintsFollowEditor = [this](AnnotationEditorController& editor) { hints().followEditor(editor); },
            .zoomRegion = [this](double delta) { gestures().zoomRegion(delta); },
            .chromeClaims =
                [this](const QPointF& windowPoint) { return regionChrome().chromeClaims(windowPoint); },
            .canvasShown =
                [this] {
                    drawing().applyCanvasCornerRadius();
                    regionChrome().installChromeView();
                    regionChrome().installRegionBadge();
                },
            .addToolbar = [this](const QRectF& rect) { toolbar().addToolbar(rect); },
            .textFollowsEditor =
                [this](AnnotationEditorController& editor) { textCapture().followEditor(editor); },
            .dropEditorFollowers =
                [this] {
                    textCapture().stopFollowingEditor();
                    textCapture().exitOCRMode();
                    toolbar().dropToolbar();
                    hints().stopFollowingEditor();
                },
            .dropChrome = [this] { regionChrome().dropChromeAndBadge(); },
        });
    textCapture_ = std::make_unique<OverlayTextCapture>(*this, *completion_);
    toolbar_ = std::make_unique<OverlayToolbarPlacement>(
        *this, *completion_,
        OverlayToolbarPlacement::Hooks{
            .armRecording =
                [this](const QRectF& region) { arming().beginRecordArming(region, std::nullopt); },
            .placed = [this] { regionChrome().layoutRegionBadge(false); }});
    hints_ = std::make_unique<OverlayHintPanel>(*this, *completion_, *toolbar_, *elements_,
                                                OverlayHintPanel::Hooks{.hasRemovableWindows = [this] {
                                                    return composites().composition().hasRemovableWindows();
                                                }});
    drawing_ = std::make_unique<OverlayDrawing>(
        *this, *completion_, *elements_, *hints_, *loupe_, *toolbar_,
        OverlayDrawing::Hooks{.badgeCorner = [this] { return regionChrome().badgeCorner(); }});
    regionChrome_ = std::make_unique<OverlayRegionChrome>(
        *this, *completion_, *textCapture_, *toolbar_, *drawing_,
        OverlayRegionChrome::Hooks{
            .removeBadgeHit =
                [this](const QPointF& viewPoint) { return composites().removeBadgeHit(viewPoint); },
            .drawCompositionOutlines =
                [this](QPainter& painter) { composites().drawCompositionOutlines(painter); }});
    windows_ = std::make_unique<OverlayWindowPicking>(
        *this, *elements_, *completion_, *regionChrome_, *toolbar_,
        OverlayWindowPicking::Hooks{
            .removeBadgeHit =
                [this](const QPointF& viewPoint) { return composites().removeBadgeHit(viewPoint); },
            .commandHeldWhileAnnotating =
                [this](bool held) { keyboard().setCommandHeldWhileAnnotating(held); }});
    composites_ = std::make_unique<OverlayComposites>(
        *this, *completion_, *textCapture_, *toolbar_, *regionChrome_, *drawing_, *windows_,
        OverlayComposites::Hooks{
            .commandHeldWhileAnnotating = [this] { return keyboard().commandHeldWhileAnnotating(); }});
    arming_ =
        std::make_unique<OverlayRecordArming>(*this, *completion_, *composites_, *regionChrome_, *toolbar_);
    gestures_ = std::make_unique<OverlayGestures>(*this, *arming_, *completion_, *composites_, *drawing_,
                                                  *elements_, *loupe_, *regionChrome_, *toolbar_);
    keyboard_ = std::make_unique<OverlayKeyboard>(*this, *arming_, *completion_, *composites_, *elements_,
                                                  *gestures_, *loupe_, *regionChrome_, *windows_);
}
