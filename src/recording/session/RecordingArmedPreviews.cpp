#include "recording/session/RecordingArmedPreviews.h"

#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "recording/onscreen/RecordingCameraAdjustments.h"
#include "recording/session/RecordingArmedBar.h"
#include "shared/settings/SettingsStore.h"

RecordingArmedPreviews::Services RecordingArmedPreviews::Services::over(PlatformServices& services,
                                                                        PinchGestureRouter* pinches) {
    return {
        [&services, pinches] { return RecordingCameraController::Services::over(services, pinches); },
        [&services]() -> RecordingEffectsController::Services {
            return {
                services.preferencesStore(),     services.screens(),         services.panelWindows(),
                services.windowFocusGrab(),      services.scheduler(),       services.globalPointerEvents(),
                services.globalKeyboardEvents(), services.secureInputFocus()};
        }};
}

RecordingArmedPreviews::RecordingArmedPreviews(Services services) : services_(std::move(services)) {}

RecordingArmedPreviews::~RecordingArmedPreviews() {
    endCameraPreview(true);
    endEffectsPreview();
}

QWidget* RecordingArmedPreviews::makeBar(RecordingArmedModel& model, BarActions actions) {
    return new RecordingArmedBar(model,
                                 {std::move(actions.onStart), std::move(actions.onCancel),
                                  std::move(actions.onSwitchToScreenshot), std::move(actions.onCameraMenu),
                                  std::move(actions.onDrag), std::move(actions.onDragEnded)});
}

bool RecordingArmedPreviews::isCameraMenuOpen() const {
    return RecordingCameraAdjustments::isMenuOpen();
}

bool RecordingArmedPreviews::hasCameraPreview() const {
    return camera_ && camera_->isShowing();
}

void RecordingArmedPreviews::showCameraPreview(const QRectF& region, const RecordingCameraOptions& options) {
    if (!options.enabled) {
        if (cameraHandingOff_)
            return;
        camera_.reset();
        return;
    }
    if (camera_) {
        camera_->reconfigure(region, options, RecordingCameraStage::arming);
        return;
    }
    std::unique_ptr<RecordingCameraController> controller = makeCamera();
    if (!controller)
        return;
    controller->setStage(RecordingCameraStage::arming);
    camera_ = std::move(controller);
    camera_->prepare(region, options);
}

void RecordingArmedPreviews::showCameraPreview(const QRectF& region) {
    if (!camera_ && !services_.camera)
        return;
    PreferencesStore& defaults = camera_ ? camera_->defaults() : services_.camera().defaults;
    showCameraPreview(region, RecordingCameraOptions::fromSettings(SettingsStore(defaults).load(),
                                                                   RecordingCameraPreferences(defaults)));
}

void RecordingArmedPreviews::updateCameraPreview(const QRectF& region) {
    if (camera_)
        camera_->reconfigure(region, camera_->options(), RecordingCameraStage::arming);
}

void RecordingArmedPreviews::resumeCameraPreview(const QRectF& region) {
    updateCameraPreview(region);
    if (camera_)
        camera_->bringToFront();
}

void RecordingArmedPreviews::suspendCameraPreview() {
    if (camera_)
        camera_->setTemporarilyHidden(true);
}

void RecordingArmedPreviews::endCameraPreview(bool force) {
    if (!force && cameraHandingOff_)
        return;
    camera_.reset();
    cameraHandingOff_ = false;
}

void RecordingArmedPreviews::handOffCameraPreview() {
    if (camera_)
        cameraHandingOff_ = true;
}

void RecordingArmedPreviews::presentCameraMenu() {
    if (camera_)
        camera_->presentMenu(std::nullopt);
}

void RecordingArmedPreviews::moveCameraToCorner(int corner) {
    const std::optional<RecordingCameraCorner> value = recordingCameraCornerForRawValue(corner);
    if (camera_ && camera_->isShowing() && value)
        camera_->moveToCorner(*value);
}

std::unique_ptr<RecordingCameraController> RecordingArmedPreviews::takeCameraPreview() {
    cameraHandingOff_ = false;
    return std::move(camera_);
}

std::unique_ptr<RecordingCameraController> RecordingArmedPreviews::makeCamera() const {
    if (!services_.camera)
        return nullptr;
    RecordingCameraController::Services services = services_.camera();
    services.lastProbe = lastProbe_;
    RecordingCameraPreferences preferences(services.defaults);
    return std::make_unique<RecordingCameraController>(preferences, std::move(services));
}

void RecordingArmedPreviews::refreshEffectsPreview(const QRectF& region) {
    if (effects_) {
        effects_->reloadSettings();
        if (!effects_->options().any())
            endEffectsPreview();
        return;
    }
    if (!services_.effects)
        return;
    const RecordingEffectsController::Services services = services_.effects();
    bool anyOn = false;
    for (RecordingEffect effect : RecordingEffectsController::running(RecordingCameraStage::arming))
        anyOn = anyOn || services.defaults.boolForKey(RecordingEffectsController::prefKey(effect));
    if (!anyOn)
        return;
    effects_ = new RecordingEffectsController(services);
    effects_->prepare(region, RecordingCameraStage::arming);
}

void RecordingArmedPreviews::updateEffectsPreview(const QRectF& region) {
    if (effects_)
        effects_->follow(region);
}

void RecordingArmedPreviews::resumeEffectsPreview(const QRectF& region) {
    if (!effects_ || !effects_->overlay())
        return;
    effects_->follow(region);
    effects_->showOverlay();
}

void RecordingArmedPreviews::suspendEffectsPreview() {
    if (effects_)
        effects_->hideOverlay();
}

void RecordingArmedPreviews::endEffectsPreview() {
    if (!effects_)
        return;
    RecordingEffectsController* ending = effects_;
    effects_ = nullptr;
    delete ending;
}
