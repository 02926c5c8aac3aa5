#pragma once
// The one screen-recording session of the process: picks or takes a target, reads the
// user's recording settings once per session, shows the camera bubble and an optional
// countdown, starts the capture engine, keeps the elapsed clock across pauses, stops or
// cancels, tears the on-screen parts down and hands the result to the delivery.
//
// Main thread. The engine's blocking calls go through `runBlocking`, whose completion comes
// back on the main thread; every completion checks that the session still exists.
#include "platform/Scheduler.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingTarget.h"
#include "recording/session/RecordingControlling.h"
#include "recording/session/RecordingDelivery.h"
#include "shared/recording/RecordingFormat.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class RecordingCountdown;

// The engine as the session drives it (see CaptureEngine). start/stop/cancel block.
class RecordingSessionEngine {
public:
    virtual ~RecordingSessionEngine() = default;
    virtual void start(const RecordingTarget& target) = 0;
    virtual CaptureEngine::Result stop() = 0;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Set before start(): the stream died (main thread); an audio peak (any thread).
    virtual void setCallbacks(std::function<void(const QString&)> onRuntimeError,
                              std::function<void(float)> onAudioLevel) = 0;
    // Main thread, while recording: moves the captured rectangle (the target display's
    // space, y down).
    virtual void updateSourceRect(const QRectF& sourceRect) = 0;
    // Main thread: lets these windows of ours into the recording; `done` (main thread) gets
    // none once they are admitted, or why they could not be.
    virtual void includeOwnWindows(const QList<quint32>& windowIDs,
                                   std::function<void(std::optional<QString> failure)> done) = 0;
    // Main thread: windows of ours shown since stay out of the recording too.
    virtual void refreshOwnWindows() = 0;
    // Once start() has returned: why the microphone asked for is left out, or none.
    virtual std::optional<AudioCaptureFailure> missingMicrophone() const = 0;

    static std::shared_ptr<RecordingSessionEngine> over(std::shared_ptr<CaptureEngine> engine);
};

// The countdown before the engine starts (RecordingCountdown in the app).
class RecordingSessionCountdown {
public:
    virtual ~RecordingSessionCountdown() = default;
    virtual void run(const QRectF& area, std::function<void()> completion) = 0;
    virtual void cancel() = 0;

    static std::unique_ptr<RecordingSessionCountdown> over(std::unique_ptr<RecordingCountdown> countdown);
};

// The on-screen parts of a session, built by the recording user interface and following
// later. Every call is on the main thread; the session keeps the order of calls.
class RecordingSessionUI {
public:
    // What the recording's windows may ask of the running session.
    struct Controls {
        RecordingFormat format = RecordingFormat::mp4;
        std::shared_ptr<RecordingSessionEngine> engine;
        std::function<void()> stop;
        std::function<void()> cancel;
        std::function<void()> togglePause;
        // The session's target now (none once it stopped), and its replacement when the
        // recorded rectangle moves.
        std::function<std::optional<RecordingTarget>()> target;
        std::function<void(const RecordingTarget&)> retarget;
    };

    virtual ~RecordingSessionUI() = default;
    // The camera bubble, shown already while armed.
    virtual void showCameraBubble(const QRectF& screenRect) = 0;
    virtual void hideCameraBubble() = 0;
    // A picked target that cannot be used ends the armed camera preview.
    virtual void endArmedPreview() = 0;
    // The border around the recorded rectangle while counting down.
    virtual void showBorder(const QRectF& screenRect) = 0;
    virtual void hideBorder() = 0;
    // The engine runs: border, control bar, drawing, effects, whitelist and following.
    virtual void presentRecording(const QRectF& screenRect, const Controls& controls) = 0;
    // Bar, border, effects and camera bubble show the pause (drawing is not paused).
    virtual void setPaused(bool paused) = 0;
    virtual void setElapsed(double seconds) = 0;
    virtual void setAudioLevel(float level) = 0;
    // Removes every part in this order: follow timer, bar, presentation observer, drawing,
    // effects, camera bubble, border.
    virtual void tearDown() = 0;
};

class RecordingSession final : public RecordingControlling {
public:
    // The settings one session reads when it is armed.
    struct Settings {
        int fps = 30;
        bool showsCursor = true;
        bool capturesSystemAudio = false;
        bool capturesMic = false;
        // 1 records at one pixel per point; anything else at the display's native scale.
        int scale = 2;
        // Seconds; 0 or less starts at once.
        int countdown = 0;
        int gifFPS = 10;
    };

    struct Services {
        explicit Services(Scheduler& scheduler) : scheduler(scheduler) {}

        Scheduler& scheduler;
        // The clock of the elapsed time; may jump back.
        std::function<double()> now;
        std::function<bool()> canReadScreen;
        // Asks for screen access and shows the guidance.
        std::function<void()> requestScreenAccess;
        // Opens the region picker in record mode; the pick comes back through startFromPicker.
        std::function<void()> pickTarget;
        std::function<std::optional<RecordingTarget>(const QRectF&, std::optional<quint32> windowID)>
            targetFor;
        std::function<std::optional<RecordingTarget>()> displayUnderCursor;
        // Readies, in the background, what a recording of the display takes its first frames
        // in, while the person picks what to record; may be unset.
        std::function<void(quint32 displayID)> prepareRecording;
        std::function<Settings()> loadSettings;
        // "recording.format" and "recording.pinAfterGIF".
        std::function<std::pair<RecordingFormat, bool>()> fullScreenFormat;
        std::function<std::shared_ptr<RecordingSessionEngine>(const Settings&)> makeEngine;
        std::function<std::unique_ptr<RecordingSessionCountdown>(int seconds)> makeCountdown;
        // Runs work on a worker, then done on the main thread.
        std::function<void(std::function<void()> work, std::function<void()> done)> runBlocking;
        std::function<void(RecordedMovie recorded, std::function<void()> done)> deliver;
        std::shared_ptr<RecordingSessionUI> ui;
        std::function<void()> beep;
        std::function<void(const QString& text, double seconds)> showToast;
        std::function<void(const QString& line)> log;
        std::function<void(const QString& line)> diagnostics;
    };

    static constexpr double tickSeconds = 0.5;
    static constexpr double toastSeconds = 1.6;
    // A notice that carries its cause stays long enough to be read.
    static constexpr double noticeToastSeconds = 4;
    // The meter's level keeps this share of the level shown before, unless the new peak is
    // louder. The bar shows the level as given.
    static constexpr float levelDecay = 0.72f;

    explicit RecordingSession(Services services);
    ~RecordingSession() override;

    State state() const override { return state_; }
    void toggle() override;
    void beginFullScreen() override;
    void togglePause() override;

    void beginInteractive();
    void startFromPicker(const Pick& pick) override;
    // The control bar's cancel.
    void cancelRecording();
    // The control bar's stop, a dead stream, a followed window gone.
    void stopAndDeliver();

    double currentElapsed() const;
    RecordingFormat format() const { return format_; }
    bool sessionPinGIF() const { return sessionPinGIF_; }
    const std::optional<RecordingTarget>& sessionTarget() const { return sessionTarget_; }
    const Settings& sessionSettings() const { return settings_; }
    // Following moves the target while recording.
    void setSessionTarget(const RecordingTarget& target) { sessionTarget_ = target; }

private:
    struct Run;

    void setState(State state);
    void arm(const RecordingTarget& target, RecordingFormat format, bool pinAfterGIF);
    void abortCountdown();
    void startEngine(const RecordingTarget& target);
    void teardownRecordingUI();
    void tick();
    RecordingSessionUI::Controls controls(const std::shared_ptr<Run>& run);

    Services services_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    State state_ = State::idle;
    std::shared_ptr<Run> run_;
    std::unique_ptr<RecordingSessionCountdown> countdown_;
    bool armedUI_ = false;
    ScheduledWork tickTimer_;
    std::optional<double> recordingStartedAt_;
    double pausedAccumulated_ = 0;
    std::optional<double> pauseBegan_;
    float audioLevel_ = 0;
    RecordingFormat format_ = RecordingFormat::mp4;
    bool sessionPinGIF_ = false;
    std::optional<RecordingTarget> sessionTarget_;
    Settings settings_;
};
