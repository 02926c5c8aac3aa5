#include "recording/session/RecordingSession.h"

#include "recording/audio/AudioCaptureFailureText.h"
#include "recording/session/RecordingCountdown.h"
#include "shared/localization/Localization.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>

// One engine's life in the session. A stop that takes the engine marks it, so the start
// completion arriving later leaves it to the stop.
struct RecordingSession::Run {
    std::shared_ptr<RecordingSessionEngine> engine;
    bool takenByStop = false;
};

namespace {

QString describe(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

class CaptureEngineAdapter final : public RecordingSessionEngine {
public:
    explicit CaptureEngineAdapter(std::shared_ptr<CaptureEngine> engine) : engine_(std::move(engine)) {}
    void start(const RecordingTarget& target) override { engine_->start(target); }
    CaptureEngine::Result stop() override { return engine_->stop(); }
    void cancel() override { engine_->cancel(); }
    void pause() override { engine_->pause(); }
    void resume() override { engine_->resume(); }
    void setCallbacks(std::function<void(const QString&)> onRuntimeError,
                      std::function<void(float)> onAudioLevel) override {
        engine_->onRuntimeError = std::move(onRuntimeError);
        engine_->onAudioLevel = std::move(onAudioLevel);
    }
    void updateSourceRect(const QRectF& sourceRect) override { engine_->updateSourceRect(sourceRect); }
    void includeOwnWindows(const QList<quint32>& windowIDs,
                           std::function<void(std::optional<QString>)> done) override {
        // The engine admits whatever the window list shows; it has no refusal to report.
        engine_->includeOwnWindows(windowIDs, [done = std::move(done)] {
            if (done)
                done(std::nullopt);
        });
    }
    void refreshOwnWindows() override { engine_->refreshOwnWindows(); }
    std::optional<AudioCaptureFailure> missingMicrophone() const override {
        return engine_->missingMicrophone();
    }

private:
    std::shared_ptr<CaptureEngine> engine_;
};

class CountdownAdapter final : public RecordingSessionCountdown {
public:
    explicit CountdownAdapter(std::unique_ptr<RecordingCountdown> countdown)
        : countdown_(std::move(countdown)) {}
    void run(const QRectF& area, std::function<void()> completion) override {
        countdown_->run(area, std::move(completion));
    }
    void cancel() override { countdown_->cancel(); }

private:
    std::unique_ptr<RecordingCountdown> countdown_;
};

} // namespace

std::unique_ptr<RecordingSessionCountdown>
RecordingSessionCountdown::over(std::unique_ptr<RecordingCountdown> countdown) {
    return std::make_unique<CountdownAdapter>(std::move(countdown));
}

std::shared_ptr<RecordingSessionEngine> RecordingSessionEngine::over(std::shared_ptr<CaptureEngine> engine) {
    return std::make_shared<CaptureEngineAdapter>(std::move(engine));
}

RecordingSession::RecordingSession(Services services) : services_(std::move(services)) {
    if (!services_.now)
        services_.now = [scheduler = &services_.scheduler] { return scheduler->now(); };
}

RecordingSession::~RecordingSession() {
    *alive_ = false;
    tickTimer_.cancel();
    if (countdown_)
        countdown_->cancel();
}

void RecordingSession::setState(State state) {
    state_ = state;
    if (onStateChange)
        onStateChange();
}

void RecordingSession::toggle() {
    switch (state_) {
    case State::idle:
        beginInteractive();
        break;
    case State::countingDown:
        abortCountdown();
        break;
    case State::recording:
    case State::paused:
        stopAndDeliver();
        break;
    case State::starting:
    case State::stopping:
        break;
    }
}

void RecordingSession::beginInteractive() {
    if (!services_.canReadScreen()) {
        services_.requestScreenAccess();
        return;
    }
    // The picker opens where the pointer is: most recordings are of that display.
    if (services_.prepareRecording)
        if (const auto display = services_.displayUnderCursor ? services_.displayUnderCursor() : std::nullopt)
            services_.prepareRecording(display->displayID());
    services_.pickTarget();
}

void RecordingSession::startFromPicker(const Pick& pick) {
    if (state_ != State::idle) {
        if (services_.ui)
            services_.ui->endArmedPreview();
        return;
    }
    const auto target = services_.targetFor(pick.screenRect, pick.windowID);
    if (!target) {
        if (services_.ui)
            services_.ui->endArmedPreview();
        services_.beep();
        return;
    }
    arm(*target, pick.format, pick.pinAfterGIF);
}

void RecordingSession::beginFullScreen() {
    if (state_ != State::idle)
        return;
    if (!services_.canReadScreen()) {
        services_.requestScreenAccess();
        return;
    }
    const auto target = services_.displayUnderCursor();
    if (!target) {
        services_.beep();
        return;
    }
    if (services_.prepareRecording)
        services_.prepareRecording(target->displayID());
    const auto [format, pin] = services_.fullScreenFormat();
    arm(*target, format, pin);
}

void RecordingSession::arm(const RecordingTarget& picked, RecordingFormat format, bool pinAfterGIF) {
    services_.diagnostics(
        QStringLiteral("gifPin arm: format=%1 pin=%2")
            .arg(format == RecordingFormat::gif ? QStringLiteral("gif") : QStringLiteral("mp4"),
                 flag(pinAfterGIF)));
    format_ = format;
    sessionPinGIF_ = pinAfterGIF;
    settings_ = services_.loadSettings();
    const RecordingTarget target = settings_.scale == 1 ? picked.overridingScale(1.0) : picked;
    if (services_.ui)
        services_.ui->showCameraBubble(target.screenRect());
    armedUI_ = true;
    if (settings_.countdown >= 1) {
        setState(State::countingDown);
        if (services_.ui)
            services_.ui->showBorder(target.screenRect());
        countdown_ = services_.makeCountdown(settings_.countdown);
        std::weak_ptr<bool> alive = alive_;
        countdown_->run(target.screenRect(), [this, alive, target] {
            if (!alive.lock() || !*alive.lock())
                return;
            // The countdown is still running its completion: drop it afterwards.
            auto finished = std::move(countdown_);
            services_.scheduler.schedule(
                0, [finished = std::shared_ptr<RecordingSessionCountdown>(std::move(finished))] {});
            startEngine(target);
        });
    } else {
        startEngine(target);
    }
}

void RecordingSession::abortCountdown() {
    if (countdown_)
        countdown_->cancel();
    countdown_.reset();
    if (services_.ui) {
        services_.ui->hideBorder();
        services_.ui->hideCameraBubble();
    }
    armedUI_ = false;
    setState(State::idle);
}

void RecordingSession::startEngine(const RecordingTarget& target) {
    setState(State::starting);
    sessionTarget_ = target;
    auto run = std::make_shared<Run>();
    run->engine = services_.makeEngine(settings_);
    run_ = run;
    std::weak_ptr<bool> alive = alive_;
    auto onRuntimeError = [this, alive](const QString& reason) {
        services_.log(QStringLiteral("[Tovra] recording stream died: ") + reason);
        if (alive.lock() && *alive.lock())
            stopAndDeliver();
    };
    // The meter jumps up at once and falls back by a fixed factor per report. Reports come
    // from the sample queue, which may outlive the session (quitting while recording): the
    // session is touched only on the main thread, after it is known to be alive.
    auto onAudioLevel = [this, alive](float level) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, level] {
                if (!alive.lock() || !*alive.lock() || !services_.ui || !recordingStartedAt_)
                    return;
                audioLevel_ = std::max(audioLevel_ * levelDecay, level);
                services_.ui->setAudioLevel(audioLevel_);
            },
            Qt::QueuedConnection);
    };
    run->engine->setCallbacks(onRuntimeError, onAudioLevel);

    auto error = std::make_shared<std::exception_ptr>();
    services_.runBlocking(
        [run, target, error] {
            try {
                run->engine->start(target);
            } catch (...) {
                *error = std::current_exception();
            }
        },
        // The worker is copied: a start may complete after the session is gone.
        [this, alive, run, target, error, runBlocking = services_.runBlocking] {
            const bool exists = alive.lock() && *alive.lock();
            const bool current = exists && state_ == State::starting && run_ == run;
            if (*error) {
                if (exists)
                    services_.log(QStringLiteral("[Tovra] recording start failed: ") + describe(*error));
                // What the engine set up before failing stays until it is cancelled.
                if (!run->takenByStop)
                    runBlocking([run] { run->engine->cancel(); }, [] {});
                if (!current)
                    return;
                run_.reset();
                setState(State::idle);
                if (services_.ui) {
                    services_.ui->hideCameraBubble();
                    services_.ui->hideBorder();
                }
                armedUI_ = false;
                services_.beep();
                services_.showToast(L(QStringLiteral("record.toast.startFailed")), toastSeconds);
                return;
            }
            if (!current) {
                // The session moved on while the engine started: nobody records with it.
                if (!run->takenByStop)
                    runBlocking([run] { run->engine->cancel(); }, [] {});
                return;
            }
            recordingStartedAt_ = services_.now();
            setState(State::recording);
            // The recording goes on without the microphone (the engine has logged why); the
            // person who switched it on hears so. Shown before the bar, whose showing leaves
            // our panels out of the recording.
            if (const std::optional<AudioCaptureFailure> missing = run->engine->missingMicrophone())
                services_.showToast(
                    L(QStringLiteral("record.toast.noMicrophone"), audioCaptureFailureText(*missing)),
                    noticeToastSeconds);
            if (services_.ui)
                services_.ui->presentRecording(target.screenRect(), controls(run));
            tickTimer_ = services_.scheduler.repeat(tickSeconds, [this, alive] {
                if (alive.lock() && *alive.lock())
                    tick();
            });
        });
}

RecordingSessionUI::Controls RecordingSession::controls(const std::shared_ptr<Run>& run) {
    RecordingSessionUI::Controls controls;
    controls.format = format_;
    controls.engine = run->engine;
    std::weak_ptr<bool> alive = alive_;
    auto guarded = [this, alive](void (RecordingSession::*action)()) {
        return [this, alive, action] {
            if (alive.lock() && *alive.lock())
                (this->*action)();
        };
    };
    controls.stop = guarded(&RecordingSession::stopAndDeliver);
    controls.cancel = guarded(&RecordingSession::cancelRecording);
    controls.togglePause = guarded(&RecordingSession::togglePause);
    controls.target = [this, alive]() -> std::optional<RecordingTarget> {
        if (!alive.lock() || !*alive.lock())
            return std::nullopt;
        return sessionTarget_;
    };
    controls.retarget = [this, alive](const RecordingTarget& target) {
        // Only the running session's target moves; a stopped one stays cleared.
        if (alive.lock() && *alive.lock() && sessionTarget_)
            sessionTarget_ = target;
    };
    return controls;
}

void RecordingSession::tick() {
    const double elapsed = currentElapsed();
    if (services_.ui)
        services_.ui->setElapsed(elapsed);
    if (onTick)
        onTick(elapsed);
}

double RecordingSession::currentElapsed() const {
    if (!recordingStartedAt_)
        return 0;
    const double now = services_.now();
    double elapsed = (now - *recordingStartedAt_) - pausedAccumulated_;
    if (pauseBegan_)
        elapsed -= now - *pauseBegan_;
    return std::max(elapsed, 0.0);
}

void RecordingSession::togglePause() {
    if (state_ == State::paused) {
        run_->engine->resume();
        if (pauseBegan_) {
            pausedAccumulated_ += services_.now() - *pauseBegan_;
            pauseBegan_.reset();
        }
        setState(State::recording);
    } else if (state_ == State::recording) {
        run_->engine->pause();
        pauseBegan_ = services_.now();
        // The bar shows silence while paused; the meter starts afresh on resume.
        audioLevel_ = 0;
        setState(State::paused);
    } else {
        return;
    }
    if (services_.ui)
        services_.ui->setPaused(state_ == State::paused);
}

void RecordingSession::stopAndDeliver() {
    if (!run_ || (state_ != State::starting && state_ != State::recording && state_ != State::paused))
        return;
    setState(State::stopping);
    auto run = std::move(run_);
    run->takenByStop = true;

    RecordedMovie recorded;
    recorded.format = format_;
    recorded.gifFPS = settings_.gifFPS;
    const QRectF frame = sessionTarget_ ? sessionTarget_->screenRect() : QRectF();
    recorded.maxWidth = std::round(frame.width());
    services_.diagnostics(
        QStringLiteral("gifPin stop: sessionPinGIF=%1 target=%2 onPinCapture=%3")
            .arg(flag(sessionPinGIF_), flag(sessionTarget_.has_value()), flag(bool(onPinCapture))));
    std::weak_ptr<bool> alive = alive_;
    if (sessionPinGIF_) {
        recorded.pin = [this, alive, frame](const QUrl& file) {
            if (alive.lock() && *alive.lock() && onPinCapture)
                onPinCapture(file, frame);
        };
    }
    teardownRecordingUI();

    auto result = std::make_shared<CaptureEngine::Result>();
    auto error = std::make_shared<std::exception_ptr>();
    services_.runBlocking(
        [run, result, error] {
            try {
                *result = run->engine->stop();
            } catch (...) {
                *error = std::current_exception();
            }
        },
        [this, alive, result, error, recorded]() mutable {
            if (!alive.lock() || !*alive.lock())
                return;
            if (*error) {
                services_.log(QStringLiteral("[Tovra] recording finish failed: ") + describe(*error));
                services_.beep();
                services_.showToast(L(QStringLiteral("record.toast.failed")), toastSeconds);
                setState(State::idle);
                return;
            }
            recorded.movie = result->url.toLocalFile();
            recorded.duration = result->duration;
            services_.deliver(std::move(recorded), [this, alive] {
                if (alive.lock() && *alive.lock() && state_ == State::stopping)
                    setState(State::idle);
            });
        });
}

void RecordingSession::cancelRecording() {
    if (!run_ || (state_ != State::recording && state_ != State::paused))
        return;
    setState(State::stopping);
    auto run = std::move(run_);
    run->takenByStop = true;
    teardownRecordingUI();
    std::weak_ptr<bool> alive = alive_;
    services_.runBlocking([run] { run->engine->cancel(); },
                          [this, alive] {
                              if (alive.lock() && *alive.lock())
                                  setState(State::idle);
                          });
}

void RecordingSession::teardownRecordingUI() {
    tickTimer_.cancel();
    tickTimer_ = {};
    if (services_.ui && armedUI_)
        services_.ui->tearDown();
    armedUI_ = false;
    audioLevel_ = 0;
    recordingStartedAt_.reset();
    pausedAccumulated_ = 0;
    pauseBegan_.reset();
    sessionTarget_.reset();
    sessionPinGIF_ = false;
}
