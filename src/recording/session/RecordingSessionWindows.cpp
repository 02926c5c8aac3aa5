#include "recording/session/RecordingSessionWindows.h"

#include "platform/CaptureDisplays.h"
#include "platform/GlobalKeyboardEvents.h"
#include "platform/KeyTable.h"
#include "platform/PlatformServices.h"
#include "platform/SystemLog.h"
#include "recording/engine/RecordingSupport.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingHUDModel.h"
#include "recording/onscreen/RecordingHUDPanel.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "shared/hotkeys/DoubleTapModifier.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/settings/SettingsStore.h"

namespace {

// QObjects whose own handlers may be on the stack when the session ends go later.
template <typename T> void dispose(std::unique_ptr<T>& object) {
    if (object)
        object.release()->deleteLater();
}

} // namespace

RecordingSessionWindows::Services
RecordingSessionWindows::Services::over(PlatformServices& services, CaptureChromeRegistry& chrome,
                                        RecordingArmedPreviews& armedPreviews, AnnotationTooltip* tooltip,
                                        bool directBuild, std::function<bool()> presentationActive,
                                        std::function<QList<quint32>()> presentationWindows) {
    PreferencesStore& defaults = services.preferencesStore();
    return Services{
        services.screens(),
        services.captureDisplays(),
        services.windowServer(),
        services.scheduler(),
        chrome,
        {services.screens(), services.panelWindows(), services.windowFocusGrab(), services.scheduler(),
         services.globalKeyboardEvents(), services.generalClipboard(), chrome, tooltip},
        {defaults, services.screens(), services.panelWindows(), services.windowFocusGrab(),
         services.scheduler(), services.globalPointerEvents(), services.globalKeyboardEvents(),
         services.secureInputFocus()},
        [&defaults] { return SettingsStore(defaults).load(); },
        [&armedPreviews] { return armedPreviews.makeCamera(); },
        [&defaults](const AppSettings& settings) {
            return RecordingCameraOptions::fromSettings(settings, RecordingCameraPreferences(defaults));
        },
        [&armedPreviews] { return armedPreviews.takeCameraPreview(); },
        [&armedPreviews] { armedPreviews.endCameraPreview(true); },
        directBuild,
        std::move(presentationActive),
        std::move(presentationWindows),
        [&log = services.systemLog()](const QString& line) { log.write(line); },
        tooltip,
    };
}

RecordingSessionWindows::RecordingSessionWindows(Services services) : services_(std::move(services)) {}

RecordingSessionWindows::~RecordingSessionWindows() {
    tearDown();
}

std::optional<QString> RecordingSessionWindows::annotateHoldText() const {
    // Holding a key to draw needs the desktop's keys; a build that leaves it out shows none.
    if (!services_.drawModifierAllowed || !services_.annotation.keys.unavailableReason().isEmpty())
        return std::nullopt;
    const auto flag = eventFlag(settings_.annotationDrawModifier);
    if (!flag)
        return std::nullopt;
    return KeyTable::shortcutLabel(*flag);
}

std::optional<ModifierFlags> RecordingSessionWindows::drawModifier() const {
    if (!services_.drawModifierAllowed)
        return std::nullopt;
    return eventFlag(settings_.annotationDrawModifier);
}

void RecordingSessionWindows::showCameraBubble(const QRectF& screenRect) {
    settings_ = services_.loadSettings();
    settingsRead_ = true;
    setUpCameraBubble(screenRect);
}

void RecordingSessionWindows::hideCameraBubble() {
    closeCamera();
}

void RecordingSessionWindows::endArmedPreview() {
    if (services_.endArmedPreview)
        services_.endArmedPreview();
}

void RecordingSessionWindows::showBorder(const QRectF& screenRect) {
    if (!chrome_)
        chrome_ = std::make_unique<RecordingChromeWindow>(screenRect, services_.screens, services_.chrome);
}

void RecordingSessionWindows::hideBorder() {
    closeBorder();
}

void RecordingSessionWindows::setUpCameraBubble(const QRectF& rect) {
    if (camera_)
        return;
    const RecordingCameraOptions options = services_.cameraOptions(settings_);
    std::unique_ptr<RecordingCameraController> camera =
        services_.takeArmedPreview ? services_.takeArmedPreview() : nullptr;
    if (!camera)
        camera = services_.makeCamera();
    if (!camera)
        return;
    camera->onEnabledChange = [this] {
        if (barModel_ && camera_)
            barModel_->setCameraOn(camera_->isShowing());
    };
    camera->onOverlayWindowsChanged = [this] { refreshOverlayWhitelist(WhitelistRefresh::cameraChanged); };
    if (!camera->isShowing())
        camera->prepare(rect, options);
    else
        camera->reconfigure(rect, options, RecordingCameraStage::recording);
    camera_ = std::move(camera);
}

void RecordingSessionWindows::presentRecording(const QRectF& screenRect, const Controls& controls) {
    if (!settingsRead_) {
        settings_ = services_.loadSettings();
        settingsRead_ = true;
    }
    controls_ = controls;
    if (!chrome_)
        chrome_ = std::make_unique<RecordingChromeWindow>(screenRect, services_.screens, services_.chrome);
    setUpCameraBubble(screenRect);

    std::optional<QString> stopHint;
    if (settings_.recordingHotkey)
        stopHint = GlobalHotKey::displayName(settings_.recordingHotkey->keyCode,
                                             settings_.recordingHotkey->modifierMask);
    const bool meter = controls.format == RecordingFormat::mp4 &&
                       (settings_.recordingCaptureSystemAudio || settings_.recordingCaptureMic);
    const bool cameraAvailable = camera_ && camera_->isAvailable();
    barModel_ = std::make_unique<RecordingHUDModel>(controls.format, stopHint, meter, annotateHoldText(),
                                                    cameraAvailable,
                                                    camera_ && camera_->isShowing() && cameraAvailable);

    RecordingHUDPanel::Actions actions;
    actions.bar.onStop = controls.stop;
    actions.bar.onCancel = controls.cancel;
    actions.bar.onTogglePause = controls.togglePause;
    const auto target = controls.target ? controls.target() : std::nullopt;
    if (target && target->isMovableRegion()) {
        actions.onMoveBegan = [this] { beginRegionMove(); };
        actions.onMove = [this](QSizeF offset) { moveRegion(offset); };
    }
    actions.bar.onToggleAnnotate = [this] {
        if (annotation_ && !annotation_->isSuspended())
            annotation_->toggleLatched();
    };
    actions.bar.onToggleEffects = [this](std::optional<QRectF> anchor) {
        if (effects_)
            effects_->presentMenu(anchor);
    };
    actions.bar.onToggleCamera = [this] {
        if (camera_)
            camera_->setEnabled(!camera_->isShowing());
    };
    actions.bar.onCameraMenu = [this](std::optional<QRectF> anchor) {
        if (camera_)
            camera_->presentMenu(anchor);
    };
    hudPanel_ = std::make_unique<RecordingHUDPanel>(services_.screens, services_.chrome, services_.tooltip);
    hudPanel_->show(screenRect, *barModel_, std::move(actions));

    setUpCapturedOverlays(screenRect);
    // The bar and the border stay out of a display's recording.
    if (controls_ && controls_->engine)
        controls_->engine->refreshOwnWindows();
    startFollowingCapturedWindow();
}

void RecordingSessionWindows::setUpCapturedOverlays(const QRectF& rect) {
    auto annotation = std::make_unique<RecordingAnnotationController>(services_.annotation);
    annotation->drawModifier = drawModifier();
    annotation->prepare(rect);
    annotation->hudFrameProvider = [this]() -> std::optional<QRectF> {
        return hudPanel_ ? hudPanel_->frame() : std::nullopt;
    };
    annotation->onModeChange = [this] {
        if (!annotation_ || !barModel_)
            return;
        barModel_->setAnnotating(annotation_->mode() != LiveDrawing::off);
        barModel_->setAnnotateAvailable(!annotation_->isSuspended());
        // The drawing toolbar comes and goes with drawing; it stays out of the recording.
        if (controls_ && controls_->engine)
            controls_->engine->refreshOwnWindows();
    };
    annotation_ = std::move(annotation);
    syncPresentation();
    observesPresentation_ = true;

    auto effects = std::make_unique<RecordingEffectsController>(services_.effects);
    effects->onOptionsChange = [this] {
        if (barModel_ && effects_)
            barModel_->setEffectsOn(effects_->options().any());
    };
    effects->prepare(rect, RecordingCameraStage::recording);
    effects_ = std::move(effects);
    if (barModel_)
        barModel_->setEffectsOn(effects_->options().any());

    annotation_->onCycleBackdrop = [this] {
        if (!effects_ || !annotation_)
            return;
        effects_->cycleBackdrop();
        annotation_->showBackdrop(effects_->backdrop());
    };
    annotation_->onSetBackdrop = [this](LiveAnnotationBackdrop backdrop) {
        if (!effects_ || !annotation_)
            return;
        effects_->setBackdrop(backdrop);
        annotation_->showBackdrop(backdrop);
    };
    annotation_->effectRowsProvider = [this] { return effectRows(); };
    annotation_->onToggleEffect = [this](int id) {
        if (!effects_)
            return;
        for (const RecordingEffect effect : RecordingEffectsController::offered())
            if (RecordingEffectsController::tag(effect) == id) {
                effects_->toggle(effect);
                return;
            }
    };

    setUpCameraBubble(rect);
    // Above the drawing and effects overlays made just now.
    if (camera_ && camera_->isShowing())
        camera_->bringToFront();
    if (barModel_)
        barModel_->setCameraOn(camera_ && camera_->isShowing());
    refreshOverlayWhitelist(WhitelistRefresh::sessionStart);
}

QList<LiveContextMenuEffectRow> RecordingSessionWindows::effectRows() const {
    QList<LiveContextMenuEffectRow> rows;
    if (!effects_)
        return rows;
    const QList<RecordingEffect> offered = RecordingEffectsController::offered();
    for (int i = 0; i < offered.size(); ++i) {
        LiveContextMenuEffectRow row;
        row.id = RecordingEffectsController::tag(offered[i]);
        row.title = RecordingEffectsController::title(offered[i]);
        row.isOn = effects_->options()[offered[i]];
        row.keyEquivalent = LiveContextMenuEffectRow::digitKey(i);
        rows << row;
    }
    return rows;
}

void RecordingSessionWindows::syncPresentation() {
    if (!annotation_)
        return;
    const bool active = services_.presentationActive && services_.presentationActive();
    // setSuspended turns drawing off and tells onModeChange when it changes.
    annotation_->setSuspended(active);
    if (barModel_)
        barModel_->setAnnotateAvailable(!annotation_->isSuspended());
}

void RecordingSessionWindows::presentationDidChange() {
    if (!observesPresentation_ || !annotation_)
        return;
    syncPresentation();
    refreshOverlayWhitelist(WhitelistRefresh::presentationChanged);
}

void RecordingSessionWindows::refreshOverlayWhitelist(WhitelistRefresh origin) {
    QList<quint32> ids;
    if (annotation_ && annotation_->overlayWindowID())
        ids << *annotation_->overlayWindowID();
    if (effects_ && effects_->overlayWindowID())
        ids << *effects_->overlayWindowID();
    if (camera_ && camera_->overlayWindowID())
        ids << *camera_->overlayWindowID();
    if (services_.presentationWindows)
        ids << services_.presentationWindows();
    if (ids.isEmpty() || !controls_ || !controls_->engine)
        return;
    std::weak_ptr<int> generation = generation_;
    const int current = *generation_;
    controls_->engine->includeOwnWindows(ids,
                                         [this, generation, current, origin](std::optional<QString> failure) {
                                             const auto alive = generation.lock();
                                             if (!failure || !alive || *alive != current)
                                                 return;
                                             whitelistRefused(origin, *failure);
                                         });
}

void RecordingSessionWindows::whitelistRefused(WhitelistRefresh origin, const QString& reason) {
    services_.log(QStringLiteral("[Tovra] overlay whitelist failed: ") + reason);
    switch (origin) {
    case WhitelistRefresh::sessionStart:
        // The recording goes on without the overlays it cannot show.
        closeAnnotation();
        closeEffects();
        closeCamera();
        if (barModel_)
            barModel_->setCameraOn(false);
        break;
    case WhitelistRefresh::cameraChanged:
        if (camera_ && camera_->isShowing())
            camera_->setEnabled(false);
        break;
    case WhitelistRefresh::presentationChanged:
        break;
    }
}

std::optional<QRectF> RecordingSessionWindows::screenFrameOf(quint32 displayID) const {
    for (const CaptureScreen& screen : services_.displays.screens())
        if (screen.displayID == displayID)
            return screen.frame;
    return std::nullopt;
}

void RecordingSessionWindows::beginRegionMove() {
    if (controls_ && controls_->target)
        if (const auto target = controls_->target())
            dragStartRect_ = target->screenRect();
}

void RecordingSessionWindows::moveRegion(const QSizeF& offset) {
    const auto target = controls_ && controls_->target ? controls_->target() : std::nullopt;
    if (!target || !target->isMovableRegion())
        return;
    const auto frame = screenFrameOf(target->displayID());
    if (!frame)
        return;
    repointCapture(RecordingGeometry::movedRegion(dragStartRect_, offset, *frame), *frame);
}

void RecordingSessionWindows::startFollowingCapturedWindow() {
    const auto target = controls_ && controls_->target ? controls_->target() : std::nullopt;
    if (!target || !target->asWindow())
        return;
    const quint32 id = target->asWindow()->id;
    const auto window = RecordingTarget::windowScreenRect(id, services_.windowServer, services_.displays);
    if (!window)
        return;
    followStart_ = FollowStart{id, window->topLeft(), target->screenRect()};
    followMisses_ = 0;
    followTimer_ = services_.scheduler.repeat(followSeconds, [this] { followCapturedWindow(); });
}

void RecordingSessionWindows::followCapturedWindow() {
    const auto target = controls_ && controls_->target ? controls_->target() : std::nullopt;
    if (!followStart_ || !target)
        return;
    const auto frame = screenFrameOf(target->displayID());
    if (!frame)
        return;
    const auto current =
        RecordingTarget::windowScreenRect(followStart_->id, services_.windowServer, services_.displays);
    if (!current) {
        if (++followMisses_ >= followMissLimit) {
            services_.log(QStringLiteral("[Tovra] recorded window closed; finishing with what was captured"));
            // The stop tears these windows down, the timer with them.
            const auto stop = controls_->stop;
            if (stop)
                stop();
        }
        return;
    }
    followMisses_ = 0;
    // Only the position is followed: the recorded rectangle keeps its size.
    const QSizeF offset(current->x() - followStart_->origin.x(), current->y() - followStart_->origin.y());
    repointCapture(RecordingGeometry::movedRegion(followStart_->rect, offset, *frame), *frame);
}

void RecordingSessionWindows::repointCapture(const QRectF& rect, const QRectF& screenFrame) {
    const auto target = controls_ && controls_->target ? controls_->target() : std::nullopt;
    if (!target || rect == target->screenRect())
        return;
    if (chrome_)
        chrome_->moveAround(rect);
    if (hudPanel_)
        hudPanel_->reposition(rect);
    if (annotation_)
        annotation_->follow(rect);
    if (effects_)
        effects_->follow(rect);
    if (camera_)
        camera_->follow(rect);
    const QRectF local = RecordingGeometry::sourceRect(rect, screenFrame);
    if (controls_->engine)
        controls_->engine->updateSourceRect(local);
    if (controls_->retarget)
        controls_->retarget(target->repositioned(local, rect));
}

void RecordingSessionWindows::setPaused(bool paused) {
    if (barModel_)
        barModel_->setPaused(paused);
    if (chrome_)
        chrome_->setPaused(paused);
    if (effects_)
        effects_->setPaused(paused);
    if (camera_)
        camera_->setPaused(paused);
}

void RecordingSessionWindows::setElapsed(double seconds) {
    if (barModel_)
        barModel_->setElapsed(seconds);
}

void RecordingSessionWindows::setAudioLevel(float level) {
    if (barModel_)
        barModel_->setAudioLevel(level);
}

void RecordingSessionWindows::closeAnnotation() {
    if (!annotation_)
        return;
    annotation_->close();
    dispose(annotation_);
}

void RecordingSessionWindows::closeEffects() {
    if (!effects_)
        return;
    effects_->close();
    dispose(effects_);
}

void RecordingSessionWindows::closeCamera() {
    if (!camera_)
        return;
    camera_->onEnabledChange = {};
    camera_->onOverlayWindowsChanged = {};
    camera_->close();
    camera_.reset();
}

void RecordingSessionWindows::closeBorder() {
    if (!chrome_)
        return;
    chrome_->hide();
    dispose(chrome_);
}

void RecordingSessionWindows::tearDown() {
    ++*generation_;
    followTimer_.cancel();
    followTimer_ = {};
    followStart_.reset();
    followMisses_ = 0;
    if (hudPanel_) {
        // The bar's window goes later, and its grip asks the panel for its place until then:
        // the panel lives as long as the window.
        QWidget* window = hudPanel_->window();
        hudPanel_->close();
        if (window) {
            RecordingHUDPanel* panel = hudPanel_.release();
            QObject::connect(window, &QObject::destroyed, [panel] { delete panel; });
        }
        hudPanel_.reset();
    }
    // The bar's widgets go later and read the model until then.
    dispose(barModel_);
    observesPresentation_ = false;
    closeAnnotation();
    closeEffects();
    closeCamera();
    closeBorder();
    controls_.reset();
    settingsRead_ = false;
}
