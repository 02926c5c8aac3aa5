#include "stickers/window/StickerWindowController.h"

#include "annotation/render/DropShadowDecorator.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/KeyTable.h"
#include "preview/MediaPlayback.h"
#include "recognition/LiveTextSelectionCopy.h"
#include "stickers/chrome/StickerChromeOverlay.h"
#include "stickers/chrome/StickerChromeSurface.h"
#include "stickers/chrome/StickerRevealController.h"
#include "stickers/chrome/StickerZoomReadoutWindow.h"
#include "stickers/content/StickerContentActions.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerImagePlaybackLayers.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/input/StickerInputController.h"
#include "stickers/model/StickerPreferences.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"
#include "stickers/window/AnnotationEditToolbarPanel.h"
#include "stickers/window/StickerImageCropOverlay.h"

#include <QEvent>
#include <QPointer>
#include <algorithm>

namespace {

// The panel as the session moves and sizes it.
class PanelFrame final : public StickerWindowFrame {
public:
    explicit PanelFrame(StickerPanel& panel) : panel_(panel) {}
    QRectF frame() const override { return panel_.frame(); }
    void setFrame(const QRectF& frame) override { panel_.setFrame(frame); }

private:
    StickerPanel& panel_;
};

// The controls overlay as the reveal rules drive it.
class ControlsChrome final : public StickerChromeSurface {
public:
    ControlsChrome(std::unique_ptr<StickerChromeOverlay> overlay, StickerPanel& panel)
        : overlay_(std::move(overlay)), panel_(panel) {}

    StickerChromeOverlay& overlay() const { return *overlay_; }
    bool isVisible() const override { return overlay_->isVisible(); }
    void layout(const QRectF& stickerFrame) override { overlay_->reposition(stickerFrame); }
    void reveal(const QRectF& stickerFrame) override { overlay_->show(stickerFrame, panel_); }
    void setRevealAlpha(double alpha, const QRectF& stickerFrame) override {
        overlay_->reveal(alpha, stickerFrame, panel_);
    }
    void hide() override { overlay_->hide(); }
    QRectF interactionFrame(const QRectF& stickerFrame) const override {
        return overlay_->interactionFrame(stickerFrame);
    }

private:
    std::unique_ptr<StickerChromeOverlay> overlay_;
    StickerPanel& panel_;
};

} // namespace

StickerWindowController::StickerWindowController(StickerPayload payload, QWindow* sourceWindow,
                                                 std::optional<QRectF> preferredFrame, Callbacks callbacks,
                                                 const StickerServices& services, QObject* parent)
    : QObject(parent), payload_(std::move(payload)), callbacks_(std::move(callbacks)), services_(services) {
    const QPointer<StickerWindowController> self(this);
    showsShadow_ = StickerPreferences::showsShadow(services_.preferences);
    const StickerImagePayload* picture = payload_.image();
    const bool stillImage = payload_.allowsImageTransforms();
    // A capture that already carries its drawn shadow gets no second, window shadow.
    if (showsShadow_ && stillImage && !picture->image.isNull() &&
        DropShadowDecorator::looksDecorated(picture->image))
        showsShadow_ = false;

    const InitialLayout layout = initialLayout(payload_, services_.screens, sourceWindow);
    QRectF rect = layout.frame;
    if (preferredFrame)
        rect.moveTopLeft(preferredFrame->topLeft());

    session_ = std::make_unique<StickerSessionController>(
        layout.baseSize, layout.scale, services_.scheduler, services_.screens,
        std::make_unique<StickerZoomReadoutWindow>(services_.scheduler, services_.screens));
    QSizeF minimumSize = payload_.minimumStickerSize();
    // A short text opens shorter than the usual floor; an edge drag must not jump it taller.
    if (payload_.text())
        minimumSize.setHeight(std::min(minimumSize.height(), rect.height()));
    session_->minimumResizeSize = minimumSize;
    session_->supportsViewportZoom = payload_.allowsAnnotationEditing();
    if (const StickerTextPayload* text = payload_.text())
        session_->setInitialText(text->text, text->isCode);
    session_->isImageGeometry = picture != nullptr;

    if (picture && picture->videoPath)
        videoPlayback_ = std::make_unique<MediaPlayback>(*picture->videoPath, true, true, true, true);

    panel_ = std::make_unique<StickerPanel>(services_.panelWindows, services_.screens, rect);
    panel_->setWindowTitle(payload_.title());
    panel_->setHasShadow(showsShadow_);
    frame_ = std::make_unique<PanelFrame>(*panel_);
    session_->setWindow(frame_.get());
    connect(panel_.get(), &StickerPanel::willClose, this, &StickerWindowController::panelWillClose);

    chrome_ = services_.makeChrome ? services_.makeChrome(*this) : makeControlsChrome();
    reveal_ = std::make_unique<StickerRevealController>(*session_, *panel_, *chrome_, services_.scheduler,
                                                        services_.screens, services_.pointerEvents);
    reveal_->isEditing = [self] { return self && self->isEditing_; };

    if (stillImage)
        session_->resolveAnimationHost = [self]() -> StickerImageTransformAnimating* {
            return self ? firstPictureCanvas(self->panel_->hostWidget().rootView()) : nullptr;
        };
    session_->onFrameDidChange = [self] {
        if (self)
            self->reveal_->repositionControlsIfNeeded();
    };
    session_->onTransformAnimationWillStart = [self] {
        if (self)
            self->reveal_->transformAnimationWillStart();
    };
    session_->onTransformAnimationDidFinish = [self] {
        if (self)
            self->reveal_->transformAnimationDidFinish();
    };
    session_->onOpacityDidChange = [self](double opacity) {
        if (!self)
            return;
        self->reveal_->opacityDidChange(opacity);
        if (self->videoPlayback_)
            self->videoPlayback_->setContentVisible(!StickerOpacityRange::isFullyTransparent(opacity));
    };

    actions_ = std::make_unique<StickerContentActions>(
        payload_, *session_,
        StickerContentActions::Services{services_.clipboard, *services_.textRecognizer,
                                        services_.isTranslationAvailable, *services_.imageAnalyzer,
                                        *services_.saveDialog, services_.showToast},
        videoPlayback_.get(), showsShadow_);
    actions_->onClose = [self] {
        if (self)
            self->close();
    };
    actions_->onHideAllRequested = [self] {
        if (self && self->callbacks_.onHideAllRequested)
            self->callbacks_.onHideAllRequested();
    };
    actions_->onWillPresentModal = [self] {
        if (self && self->callbacks_.onWillPresentModal)
            self->callbacks_.onWillPresentModal();
    };
    actions_->onDidDismissModal = [self] {
        if (self && self->callbacks_.onDidDismissModal)
            self->callbacks_.onDidDismissModal();
    };
    actions_->contextMenuExtras = [self] {
        return self && self->callbacks_.contextMenuExtras ? self->callbacks_.contextMenuExtras()
                                                          : QList<QAction*>();
    };
    actions_->contentRoot = [self]() -> QWidget* { return self ? self->contentView_ : nullptr; };
    actions_->isEditing = [self] { return self && self->isEditing_; };
    actions_->beginEditing = [self] {
        if (self)
            self->beginEditing();
    };
    actions_->turnOnEditorTranslation = [self] {
        if (self && self->editController_ && !self->editController_->translateMode())
            self->editController_->toggleTranslate();
    };
    actions_->onShadowChanged = [self](bool shows) {
        if (!self)
            return;
        self->showsShadow_ = shows;
        self->panel_->setHasShadow(shows);
    };
    actions_->updateCommandTransparentReveal = [self](Qt::KeyboardModifiers modifiers) {
        if (self)
            self->reveal_->updateCommandTransparentReveal(KeyTable::modifierFlagsFromQt(modifiers));
    };

    StickerInputActions inputActions;
    inputActions.closeWindow = [self] {
        if (self)
            self->close();
    };
    inputActions.toggleAllVisibility = [self] {
        if (self && self->callbacks_.onToggleAllVisibilityRequested)
            self->callbacks_.onToggleAllVisibilityRequested();
    };
    inputActions.saveContentToFile = [self] {
        if (self)
            self->actions_->saveStickerToFile();
    };
    inputActions.toggleShadow = [self] {
        if (self)
            self->actions_->toggleStickerShadow();
    };
    inputActions.translateImage = [self] {
        if (self)
            self->actions_->translateSticker();
    };
    inputActions.copyImageTextSelection = [self] {
        if (!self)
            return false;
        const std::optional<QString> text = LiveTextSelectionCopy::copySelection(self->contentView_);
        return text &&
               OwnClipboard::writeString(OwnClipboardWrite::derived, *text, self->services_.clipboard);
    };
    inputActions.isPlaying = [self] {
        return self && self->videoPlayback_ && self->videoPlayback_->isPlaying();
    };
    inputActions.play = [self] {
        if (self && self->videoPlayback_)
            self->videoPlayback_->play();
    };
    inputActions.pause = [self] {
        if (self && self->videoPlayback_)
            self->videoPlayback_->pause();
    };
    inputActions.revealControlsTransiently = [self] {
        if (self)
            self->reveal_->revealControlsTransiently();
    };
    inputActions.repositionControlsIfNeeded = [self] {
        if (self)
            self->reveal_->repositionControlsIfNeeded();
    };
    inputActions.hoverRegion = [self] {
        if (!self)
            return QRectF();
        const QRectF frame = self->panel_->frame();
        return self->chrome_->isVisible() ? self->chrome_->interactionFrame(frame) : frame;
    };
    inputActions.beginEditing = [self] {
        if (self)
            self->beginEditing();
    };
    inputActions.isEditing = [self] { return self && self->isEditing_; };
    inputActions.hasEditorController = [self] { return self && self->editController_; };
    inputActions.editorIsEditingText = [self] {
        return self && self->editCanvas_ && self->editCanvas_->isEditingText();
    };
    inputActions.editorHasSelection = [self] {
        return self && self->editController_ && self->editController_->selectedID().has_value();
    };
    inputActions.finishEditing = [self](AnnotationAction action) {
        if (self)
            self->finishEditing(action);
    };
    inputActions.cancelEditing = [self] {
        if (self)
            self->cancelEditing();
    };
    input_ = std::make_unique<StickerInputController>(
        *session_, *panel_, services_.screens, services_.pointerEvents, services_.windowServer,
        services_.pinches,
        StickerInputTraits::forPayload(payload_, services_.imageAnalyzer->isSupported(),
                                       services_.isTranslationAvailable &&
                                           services_.isTranslationAvailable()),
        std::move(inputActions));

    // A stored default below 100 % replaces the session's own.
    const double defaultOpacity = StickerPreferences::defaultOpacity(services_.preferences);
    if (defaultOpacity < 1.0)
        session_->setOpacity(defaultOpacity);

    buildContentView();
    reveal_->updateMouseEventPassthrough(session_->opacity());
    reveal_->syncTransparentRevealState(session_->opacity());
}

StickerWindowController::~StickerWindowController() {
    // An edit's windows go before the editor they use.
    editToolbar_.reset();
    editCropOverlay_.reset();
    delete editCanvas_.data();
    editController_.reset();
    // The parts go in reverse; none of them may reach the session's window meanwhile.
    input_.reset();
    reveal_.reset();
    session_->onOpacityDidChange = nullptr;
    session_->onFrameDidChange = nullptr;
    session_->setWindow(nullptr);
}

std::unique_ptr<StickerChromeSurface> StickerWindowController::makeControlsChrome() {
    using Kind = StickerPayload::Kind;
    const Kind kind = payload_.kind();
    const bool stillImage = payload_.allowsImageTransforms();
    const QPointer<StickerWindowController> self(this);
    StickerChromeOverlay::Options options;
    options.videoPlayback = videoPlayback_.get();
    options.tooltip = services_.tooltip;
    options.showsImageTransforms = stillImage;
    options.showsImageTextSelection =
        payload_.allowsAnnotationEditing() && services_.imageAnalyzer->isSupported();
    options.showsTextFontSize = kind == Kind::text;
    options.showsBrowseToggle = kind == Kind::pdf || kind == Kind::link || kind == Kind::document;
    options.onCopy = [self] {
        if (self)
            StickerContentActions::copy(self->payload_, self->session_->textContent(),
                                        self->services_.clipboard);
    };
    options.onClose = [self] {
        if (self)
            self->close();
    };
    if (payload_.allowsAnnotationEditing() && services_.editorPlatform && services_.makeEditorServices)
        options.onEdit = [self] {
            if (self)
                self->beginEditing();
        };
    options.onRotate = [self] {
        if (self)
            self->session_->rotate90DegreesClockwise();
    };
    options.onToggleTextEditing = [self] {
        if (self)
            self->session_->toggleTextEditing();
    };
    options.onToggleImageTextSelection = [self] {
        if (self)
            self->session_->toggleImageTextSelection();
    };
    if (options.showsBrowseToggle)
        options.onToggleBrowsing = [self] {
            if (self)
                self->session_->setBrowsingContent(!self->session_->isBrowsingContent());
        };
    if (options.showsTextFontSize)
        options.onToggleFontSizeSlider = [self] {
            if (!self)
                return;
            self->session_->setShowsFontSizeSlider(!self->session_->showsFontSizeSlider());
            // The row has changed once the slider's group has been laid out.
            self->services_.scheduler.schedule(0, [self] {
                if (self && self->reveal_)
                    self->reveal_->repositionControlsIfNeeded();
            });
        };
    auto overlay = std::make_unique<StickerChromeOverlay>(
        *session_, services_.panelWindows, services_.screens, services_.scheduler, std::move(options));
    overlay->onPointerMoved = [self] {
        if (self && self->reveal_)
            self->reveal_->chromePointerMoved();
    };
    overlay->onPointerPresenceChanged = [self](bool inside) {
        if (self && self->reveal_)
            self->reveal_->chromePointerPresenceChanged(inside);
    };
    overlay->onDragStateChanged = [self](bool dragging) {
        if (self && self->reveal_)
            self->reveal_->chromeDragStateChanged(dragging);
    };
    return std::make_unique<ControlsChrome>(std::move(overlay), *panel_);
}

void StickerWindowController::buildContentView() {
    const QPointer<StickerWindowController> self(this);
    StickerContentCallbacks callbacks;
    callbacks.onHoverChanged = [self](bool hovering) {
        if (self && !hovering)
            self->reveal_->hideTransientUIIfPointerOutside();
    };
    callbacks.onPointerMoved = [self] {
        if (self)
            self->reveal_->revealControlsTransiently();
    };
    callbacks.onPointerMovedChromeAlpha = [self](double alpha) {
        if (self)
            self->reveal_->updateChromeReveal(alpha);
    };
    callbacks.onRightClick = [self](const QPoint& globalPosition) {
        if (self)
            self->actions_->showContextMenu(globalPosition);
    };
    const QPointer<StickerPanel> panel(panel_.get());
    callbacks.onClose = [panel] {
        if (panel)
            panel->close();
    };
    std::unique_ptr<StickerContentView> view = StickerContentViews::make(
        payload_, *session_, std::move(callbacks),
        StickerContentContext{services_.scheduler, services_.screens, services_.applicationIcons,
                              services_.clipboard, services_.openURL, services_.cacheFolder,
                              services_.fetchesLinkPreviews},
        videoPlayback_.get(), showsShadow_);
    contentView_ = view.get();
    if (const StickerImagePayload* picture = payload_.image())
        StickerImagePlaybackLayers::attach(contentView_, *session_,
                                           {picture->image, picture->data.givenBytes(),
                                            picture->videoPath ? videoPlayback_.get() : nullptr,
                                            services_.imageAnalyzer});

    panel_->hostWidget().setRootView(view.release());
}

void StickerWindowController::show(bool allowsInitialFocus) {
    if (closed_)
        return;
    if (allowsInitialFocus) {
        panel_->allowUserInitiatedFocus();
        panel_->activateInFront();
    } else {
        panel_->suppressPassiveFocusRestoration();
        panel_->showInFront();
    }
    if (videoPlayback_)
        videoPlayback_->setWindowVisible(true);
    input_->installKeyMonitor();
    input_->installMagnifyMonitor();
    input_->installCommandScrollMonitor();
    reveal_->installCommandRevealMonitor();
}

void StickerWindowController::hide() {
    panel_->hideFromScreen();
    chrome_->hide();
    session_->dismissZoomReadout();
    if (videoPlayback_)
        videoPlayback_->setWindowVisible(false);
}

void StickerWindowController::close() {
    if (!closed_)
        panel_->close();
}

bool StickerWindowController::isVisible() const {
    return !closed_ && panel_->isVisible();
}

void StickerWindowController::panelWillClose() {
    if (closed_)
        return;
    closed_ = true;
    // An edit ends with the window; whoever opened it for annotating hears so once.
    reportAnnotateResult(AnnotationResult::cancelled());
    dropEditing();
    // The sticker's own parts end first; the manager lets go of it last.
    reveal_->tearDown();
    input_->removeAllMonitors();
    if (videoPlayback_)
        videoPlayback_->setWindowVisible(false);
    if (callbacks_.onClose)
        callbacks_.onClose();
}

std::optional<StickerSnapshot> StickerWindowController::snapshot(const QUuid& id) const {
    StickerSnapshot made;
    made.id = id;
    made.payload = payload_;
    made.frame = panel_->frame();
    made.isVisible = isVisible();
    made.opacity = session_->opacity();
    if (session_->isTextSticker())
        made.text = session_->textContent();
    made.state = session_->restoreState();
    return made;
}
