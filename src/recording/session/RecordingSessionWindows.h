#pragma once
// The on-screen parts of a running recording: the border, the control bar and its model,
// drawing over the recording, the cursor, click and key effects and the camera bubble. It
// tells the engine which of those windows belong in the recording, couples drawing to
// presentation mode, follows a recorded window and moves a recorded region with the bar's
// grip. Main thread.
#include "platform/Scheduler.h"
#include "recording/onscreen/RecordingAnnotationController.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "recording/session/RecordingSession.h"
#include "shared/settings/AppSettings.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class CaptureDisplays;
class PlatformServices;
class RecordingArmedPreviews;
class RecordingCameraController;
struct RecordingCameraOptions;
class RecordingChromeWindow;
class RecordingHUDModel;
class RecordingHUDPanel;
class Screens;
class WindowServer;

class RecordingSessionWindows final : public RecordingSessionUI {
public:
    // Why the whitelist is handed on again; it decides what is given up when it is refused.
    enum class WhitelistRefresh { presentationChanged, sessionStart, cameraChanged };

    struct Services {
        Screens& screens;
        // The displays with their numbers, for following and moving.
        CaptureDisplays& displays;
        WindowServer& windowServer;
        Scheduler& scheduler;
        // Our panels kept out of our own grabs and recordings.
        CaptureChromeRegistry& chrome;
        RecordingAnnotationController::Services annotation;
        RecordingEffectsController::Services effects;
        // The settings of the session, read when it is armed.
        std::function<AppSettings()> loadSettings;
        // The bubble's controller when no armed preview is taken over; its options.
        std::function<std::unique_ptr<RecordingCameraController>()> makeCamera;
        std::function<RecordingCameraOptions(const AppSettings&)> cameraOptions;
        // The armed camera preview, taken over by the recording (none without one), and
        // ending it when a pick cannot be used.
        std::function<std::unique_ptr<RecordingCameraController>()> takeArmedPreview;
        std::function<void()> endArmedPreview;
        // Only direct builds draw with a held modifier.
        bool drawModifierAllowed = true;
        // Presentation mode: whether it runs and its overlay windows.
        std::function<bool()> presentationActive;
        std::function<QList<quint32>()> presentationWindows;
        std::function<void(const QString&)> log;
        // The help text of the bar's buttons; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;

        // The backends of a services object; the camera bubbles of the armed previews, whose
        // bubble a recording takes over; presentation mode as its owner knows it.
        static Services over(PlatformServices& services, CaptureChromeRegistry& chrome,
                             RecordingArmedPreviews& armedPreviews, AnnotationTooltip* tooltip,
                             bool directBuild, std::function<bool()> presentationActive,
                             std::function<QList<quint32>()> presentationWindows);
    };

    // Where a followed window and the recording were when following began.
    struct FollowStart {
        quint32 id = 0;
        QPointF origin;
        QRectF rect;
    };

    static constexpr double followSeconds = 0.25;
    // The recording ends at this many polls in a row without the window.
    static constexpr int followMissLimit = 2;

    explicit RecordingSessionWindows(Services services);
    ~RecordingSessionWindows() override;

    // RecordingSessionUI.
    void showCameraBubble(const QRectF& screenRect) override;
    void hideCameraBubble() override;
    void endArmedPreview() override;
    void showBorder(const QRectF& screenRect) override;
    void hideBorder() override;
    void presentRecording(const QRectF& screenRect, const Controls& controls) override;
    void setPaused(bool paused) override;
    void setElapsed(double seconds) override;
    void setAudioLevel(float level) override;
    void tearDown() override;

    // The owner tells of every start and stop of presentation mode.
    void presentationDidChange();
    // The bar's grip: a drag began / the pointer's total travel since (y up).
    void beginRegionMove();
    void moveRegion(const QSizeF& offset);
    // One poll of the followed window.
    void followCapturedWindow();

    // What is up now, for the owner and tests.
    RecordingChromeWindow* border() const { return chrome_.get(); }
    RecordingHUDPanel* hudPanel() const { return hudPanel_.get(); }
    RecordingHUDModel* barModel() const { return barModel_.get(); }
    RecordingAnnotationController* annotation() const { return annotation_.get(); }
    RecordingEffectsController* effects() const { return effects_.get(); }
    RecordingCameraController* camera() const { return camera_.get(); }
    bool observesPresentation() const { return observesPresentation_; }
    bool isFollowing() const { return followTimer_.isValid() && !followTimer_.isCancelled(); }
    const std::optional<FollowStart>& followStart() const { return followStart_; }
    // The rows the drawing's context menu offers for the effects.
    QList<LiveContextMenuEffectRow> effectRows() const;
    // The control bar's hold text and the drawing's modifier for the settings.
    std::optional<QString> annotateHoldText() const;
    std::optional<ModifierFlags> drawModifier() const;

private:
    void setUpCameraBubble(const QRectF& rect);
    void setUpCapturedOverlays(const QRectF& rect);
    void syncPresentation();
    void refreshOverlayWhitelist(WhitelistRefresh origin);
    void whitelistRefused(WhitelistRefresh origin, const QString& reason);
    void startFollowingCapturedWindow();
    void repointCapture(const QRectF& rect, const QRectF& screenFrame);
    std::optional<QRectF> screenFrameOf(quint32 displayID) const;
    void closeAnnotation();
    void closeEffects();
    void closeCamera();
    void closeBorder();

    Services services_;
    AppSettings settings_;
    bool settingsRead_ = false;
    std::optional<Controls> controls_;
    // Bumped at every teardown: what the engine answers later for an older session is dropped.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
    std::unique_ptr<RecordingChromeWindow> chrome_;
    std::unique_ptr<RecordingHUDModel> barModel_;
    std::unique_ptr<RecordingHUDPanel> hudPanel_;
    std::unique_ptr<RecordingAnnotationController> annotation_;
    std::unique_ptr<RecordingEffectsController> effects_;
    std::unique_ptr<RecordingCameraController> camera_;
    bool observesPresentation_ = false;
    QRectF dragStartRect_;
    ScheduledWork followTimer_;
    std::optional<FollowStart> followStart_;
    int followMisses_ = 0;
};
