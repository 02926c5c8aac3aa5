#pragma once
// The recording interface's side of a region armed for recording: it makes the armed bar,
// and owns the camera bubble and the cursor effects shown over the region until the
// recording starts (which takes the bubble over) or the arming ends. The composition root
// makes one, hands it to the screenshot overlays through the capture context and to the
// recording session's windows. Main thread only.
#include "capture/screenshot/ArmedRecordingUI.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingEffectsController.h"

#include <QPointer>
#include <functional>
#include <memory>

class PinchGestureRouter;
class PlatformServices;

class RecordingArmedPreviews final : public ArmedRecordingUI {
public:
    struct Services {
        // The services of each camera bubble controller and of the effects preview; without
        // one that preview is never shown.
        std::function<RecordingCameraController::Services()> camera;
        std::function<RecordingEffectsController::Services()> effects;

        // The backends of a services object; the router hands pinches to the camera bubbles
        // (none: pinches do nothing).
        static Services over(PlatformServices& services, PinchGestureRouter* pinches = nullptr);
    };

    explicit RecordingArmedPreviews(Services services);
    ~RecordingArmedPreviews() override;
    RecordingArmedPreviews(const RecordingArmedPreviews&) = delete;
    RecordingArmedPreviews& operator=(const RecordingArmedPreviews&) = delete;

    // ArmedRecordingUI.
    QWidget* makeBar(RecordingArmedModel& model, BarActions actions) override;
    bool isCameraMenuOpen() const override;
    bool hasCameraPreview() const override;
    void showCameraPreview(const QRectF& region) override;
    void updateCameraPreview(const QRectF& region) override;
    void resumeCameraPreview(const QRectF& region) override;
    void suspendCameraPreview() override;
    void endCameraPreview(bool force) override;
    void handOffCameraPreview() override;
    void presentCameraMenu() override;
    void moveCameraToCorner(int corner) override;
    void refreshEffectsPreview(const QRectF& region) override;
    void updateEffectsPreview(const QRectF& region) override;
    void resumeEffectsPreview(const QRectF& region) override;
    void suspendEffectsPreview() override;
    void endEffectsPreview() override;

    // The bubble with these options: disabled ones end it unless it is being handed off.
    void showCameraPreview(const QRectF& region, const RecordingCameraOptions& options);
    // The starting recording's take-over: the bubble leaves still shown and the hand-off
    // ends; none without a bubble.
    std::unique_ptr<RecordingCameraController> takeCameraPreview();
    // A bubble controller of the recording's own, for when no preview is taken over; none
    // without camera services.
    std::unique_ptr<RecordingCameraController> makeCamera() const;

    RecordingCameraController* cameraPreview() const { return camera_.get(); }
    RecordingEffectsController* effectsPreview() const { return effects_; }

private:
    Services services_;
    // The cameras as last asked, for every bubble controller made here.
    std::shared_ptr<RecordingCameraController::LastProbe> lastProbe_ =
        std::make_shared<RecordingCameraController::LastProbe>();
    std::unique_ptr<RecordingCameraController> camera_;
    // The recording about to start takes the bubble: closing the overlays leaves it.
    bool cameraHandingOff_ = false;
    QPointer<RecordingEffectsController> effects_;
};
