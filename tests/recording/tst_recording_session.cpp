// The recording session over a fake engine, countdown, user interface and delivery, on a
// manual clock.
#include "platform/fake/ManualScheduler.h"
#include "recording/session/RecordingSession.h"
#include "shared/localization/Localization.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <deque>
#include <stdexcept>
#include <thread>

namespace {

using State = RecordingControlling::State;

struct FakeEngine final : RecordingSessionEngine {
    QStringList* calls = nullptr;
    bool startThrows = false;
    bool stopThrows = false;
    std::optional<AudioCaptureFailure> missing;
    std::optional<RecordingTarget> started;
    std::function<void(const QString&)> onRuntimeError;
    std::function<void(float)> onAudioLevel;

    void start(const RecordingTarget& target) override {
        *calls << "start";
        started = target;
        if (startThrows)
            throw std::runtime_error("no stream");
    }
    CaptureEngine::Result stop() override {
        *calls << "stop";
        if (stopThrows)
            throw std::runtime_error("writer failed");
        return {QUrl::fromLocalFile("/tmp/movie.mov"), 3.5, 100, 0};
    }
    void cancel() override { *calls << "cancel"; }
    void pause() override { *calls << "pause"; }
    void resume() override { *calls << "resume"; }
    void setCallbacks(std::function<void(const QString&)> error, std::function<void(float)> level) override {
        onRuntimeError = std::move(error);
        onAudioLevel = std::move(level);
    }
    void updateSourceRect(const QRectF&) override { *calls << "updateSourceRect"; }
    void includeOwnWindows(const QList<quint32>&, std::function<void(std::optional<QString>)>) override {
        *calls << "includeOwnWindows";
    }
    void refreshOwnWindows() override { *calls << "refreshOwnWindows"; }
    std::optional<AudioCaptureFailure> missingMicrophone() const override { return missing; }
};

struct FakeCountdown final : RecordingSessionCountdown {
    std::function<void()>* completion = nullptr;
    QStringList* ui = nullptr;
    void run(const QRectF&, std::function<void()> done) override { *completion = std::move(done); }
    void cancel() override {
        *ui << "countdown.cancel";
        *completion = {};
    }
};

struct FakeUI final : RecordingSessionUI {
    QStringList calls;
    double elapsed = -1;
    float level = -1;
    void showCameraBubble(const QRectF&) override { calls << "bubble"; }
    void hideCameraBubble() override { calls << "hideBubble"; }
    void endArmedPreview() override { calls << "endPreview"; }
    void showBorder(const QRectF&) override { calls << "border"; }
    void hideBorder() override { calls << "hideBorder"; }
    std::optional<Controls> controls;
    void presentRecording(const QRectF&, const Controls& given) override {
        calls << "present";
        controls = given;
    }
    void setPaused(bool paused) override { calls << (paused ? "paused" : "resumed"); }
    void setElapsed(double seconds) override { elapsed = seconds; }
    void setAudioLevel(float value) override { level = value; }
    void tearDown() override { calls << "tearDown"; }
};

// One session with its fakes. Blocking work runs at once unless `deferWork` is set.
struct Rig {
    ManualScheduler scheduler;
    double clock = 1000;
    bool canRead = true;
    bool deferWork = false;
    bool startThrows = false;
    bool stopThrows = false;
    std::optional<AudioCaptureFailure> missingMicrophone;
    RecordingSession::Settings settings;
    std::pair<RecordingFormat, bool> fullScreen{RecordingFormat::mp4, false};
    std::deque<std::pair<std::function<void()>, std::function<void()>>> work;
    QStringList engineCalls;
    QStringList events;
    // The displays readied for a recording, in order.
    QList<quint32> prepared;
    int enginesMade = 0;
    std::shared_ptr<FakeEngine> engine;
    std::function<void()> countdownDone;
    int countdownSeconds = 0;
    std::shared_ptr<FakeUI> ui = std::make_shared<FakeUI>();
    std::optional<RecordedMovie> delivered;
    std::function<void()> deliveryDone;
    std::unique_ptr<RecordingSession> session;

    Rig() {
        RecordingSession::Services services(scheduler);
        services.now = [this] { return clock; };
        services.canReadScreen = [this] { return canRead; };
        services.requestScreenAccess = [this] { events << "requestAccess"; };
        services.pickTarget = [this] { events << "picker"; };
        services.targetFor = [](const QRectF& rect,
                                std::optional<quint32> window) -> std::optional<RecordingTarget> {
            if (rect.isEmpty())
                return std::nullopt;
            if (window)
                return RecordingTarget(RecordingTarget::Window{*window, 2, 7, rect, rect});
            return RecordingTarget(RecordingTarget::Display{7, 2, rect, rect});
        };
        services.displayUnderCursor = [] {
            return std::optional<RecordingTarget>(
                RecordingTarget::Display{7, 2, std::nullopt, QRectF(0, 0, 1440, 900)});
        };
        services.prepareRecording = [this](quint32 displayID) { prepared << displayID; };
        services.loadSettings = [this] { return settings; };
        services.fullScreenFormat = [this] { return fullScreen; };
        services.makeEngine = [this](const RecordingSession::Settings&) {
            ++enginesMade;
            engine = std::make_shared<FakeEngine>();
            engine->calls = &engineCalls;
            engine->startThrows = startThrows;
            engine->stopThrows = stopThrows;
            engine->missing = missingMicrophone;
            return engine;
        };
        services.makeCountdown = [this](int seconds) {
            countdownSeconds = seconds;
            auto countdown = std::make_unique<FakeCountdown>();
            countdown->completion = &countdownDone;
            countdown->ui = &ui->calls;
            return countdown;
        };
        services.runBlocking = [this](std::function<void()> job, std::function<void()> done) {
            if (deferWork) {
                work.emplace_back(std::move(job), std::move(done));
                return;
            }
            job();
            done();
        };
        services.deliver = [this](RecordedMovie recorded, std::function<void()> done) {
            delivered = std::move(recorded);
            deliveryDone = std::move(done);
        };
        services.ui = ui;
        services.beep = [this] { events << "beep"; };
        services.showToast = [this](const QString& text, double) { events << "toast:" + text; };
        services.log = [this](const QString& line) { events << "log:" + line; };
        services.diagnostics = [](const QString&) {};
        session = std::make_unique<RecordingSession>(std::move(services));
    }

    void pick(QRectF rect = QRectF(100, 100, 400, 300), std::optional<quint32> window = std::nullopt,
              RecordingFormat format = RecordingFormat::mp4, bool pin = false) {
        session->startFromPicker({rect, window, format, pin});
    }
    void runWork() {
        while (!work.empty()) {
            auto [job, done] = std::move(work.front());
            work.pop_front();
            job();
            done();
        }
    }
    void step(const QString& action) {
        if (action == "toggle")
            session->toggle();
        else if (action == "pick")
            pick();
        else if (action == "full")
            session->beginFullScreen();
        else if (action == "pause")
            session->togglePause();
        else if (action == "stop")
            session->stopAndDeliver();
        else if (action == "cancel")
            session->cancelRecording();
        else if (action == "countdownDone")
            countdownDone();
        else if (action == "streamDies")
            engine->onRuntimeError("stream lost");
        else if (action == "work")
            runWork();
        else if (action == "delivered")
            deliveryDone();
        else if (action == "chosen")
            // The picker's pick comes back to the session, as its owner routes it.
            session->startFromPicker({QRectF(0, 0, 200, 100), std::nullopt, RecordingFormat::mp4, false});
        else
            QFAIL(qPrintable("unknown step " + action));
    }
};

} // namespace

Q_DECLARE_METATYPE(RecordingControlling::State)

class TestRecordingSession : public QObject {
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void raceBetweenStartAndStop();
    void elapsedLeavesPausesOut();
    void scaleSetting_data();
    void scaleSetting();
    void stopCapturesDeliveryValuesBeforeTeardown();
    void fullScreenReadsFormatAndPin();
    void audioLevelDecays();
    void controlsReachTheSession();
    void aMissingMicrophoneIsToldAtTheStart_data();
    void aMissingMicrophoneIsToldAtTheStart();
    void whyTheMicrophoneIsMissingReadsInTheInterfaceLanguage_data();
    void whyTheMicrophoneIsMissingReadsInTheInterfaceLanguage();
};

void TestRecordingSession::transitions_data() {
    QTest::addColumn<int>("countdown");
    QTest::addColumn<bool>("startThrows");
    QTest::addColumn<bool>("stopThrows");
    QTest::addColumn<bool>("deferWork");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<RecordingControlling::State>("state");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<bool>("delivered");

    const QStringList none;
    QTest::newRow("no countdown starts at once") << 0 << false << false << false << QStringList{"pick"}
                                                 << State::recording << QStringList{"start"} << false;
    QTest::newRow("negative countdown starts at once") << -3 << false << false << false << QStringList{"pick"}
                                                       << State::recording << QStringList{"start"} << false;
    QTest::newRow("countdown armed, no engine")
        << 3 << false << false << false << QStringList{"pick"} << State::countingDown << none << false;
    QTest::newRow("countdown of 1 then start")
        << 1 << false << false << false << QStringList{"pick", "countdownDone"} << State::recording
        << QStringList{"start"} << false;
    QTest::newRow("toggle aborts the countdown")
        << 3 << false << false << false << QStringList{"pick", "toggle"} << State::idle << none << false;
    QTest::newRow("pause ignored while counting down")
        << 3 << false << false << false << QStringList{"pick", "pause"} << State::countingDown << none
        << false;
    QTest::newRow("toggle opens the picker")
        << 0 << false << false << false << QStringList{"toggle", "chosen"} << State::recording
        << QStringList{"start"} << false;
    QTest::newRow("pause and resume") << 0 << false << false << false << QStringList{"pick", "pause", "pause"}
                                      << State::recording << QStringList{"start", "pause", "resume"} << false;
    QTest::newRow("toggle stops, delivery pending")
        << 0 << false << false << false << QStringList{"pick", "toggle"} << State::stopping
        << QStringList{"start", "stop"} << true;
    QTest::newRow("stop while paused then delivered")
        << 0 << false << false << false << QStringList{"pick", "pause", "toggle", "delivered"} << State::idle
        << QStringList{"start", "pause", "stop"} << true;
    QTest::newRow("second stop finds no engine")
        << 0 << false << false << false << QStringList{"pick", "stop", "stop", "cancel", "toggle"}
        << State::stopping << QStringList{"start", "stop"} << true;
    QTest::newRow("cancel delivers nothing") << 0 << false << false << false << QStringList{"pick", "cancel"}
                                             << State::idle << QStringList{"start", "cancel"} << false;
    QTest::newRow("start fails: engine cancelled") << 0 << true << false << false << QStringList{"pick"}
                                                   << State::idle << QStringList{"start", "cancel"} << false;
    QTest::newRow("stop fails") << 0 << false << true << false << QStringList{"pick", "toggle"} << State::idle
                                << QStringList{"start", "stop"} << false;
    QTest::newRow("stream dies: stop with delivery")
        << 0 << false << false << false << QStringList{"pick", "streamDies"} << State::stopping
        << QStringList{"start", "stop"} << true;
    QTest::newRow("toggle ignored while starting")
        << 0 << false << false << true << QStringList{"pick", "toggle"} << State::starting << none << false;
    QTest::newRow("pause ignored while starting")
        << 0 << false << false << true << QStringList{"pick", "pause"} << State::starting << none << false;
    QTest::newRow("cancel ignored while starting")
        << 0 << false << false << true << QStringList{"pick", "cancel"} << State::starting << none << false;
    QTest::newRow("toggle ignored while stopping")
        << 0 << false << false << true << QStringList{"pick", "work", "toggle", "toggle"} << State::stopping
        << QStringList{"start"} << false;
    QTest::newRow("picks ignored unless idle") << 0 << false << false << false << QStringList{"pick", "pick"}
                                               << State::recording << QStringList{"start"} << false;
}

void TestRecordingSession::transitions() {
    QFETCH(int, countdown);
    QFETCH(bool, startThrows);
    QFETCH(bool, stopThrows);
    QFETCH(bool, deferWork);
    QFETCH(QStringList, steps);
    QFETCH(RecordingControlling::State, state);
    QFETCH(QStringList, engineCalls);
    QFETCH(bool, delivered);

    Rig rig;
    rig.settings.countdown = countdown;
    rig.startThrows = startThrows;
    rig.stopThrows = stopThrows;
    rig.deferWork = deferWork;
    QList<State> seen;
    rig.session->onStateChange = [&] { seen << rig.session->state(); };
    for (const QString& step : steps)
        rig.step(step);

    QCOMPARE(rig.session->state(), state);
    QCOMPARE(rig.engineCalls, engineCalls);
    QCOMPARE(rig.delivered.has_value(), delivered);
    // The picker opening readies the display under the pointer.
    QCOMPARE(rig.prepared, steps.first() == "toggle" ? QList<quint32>{7} : QList<quint32>{});
    // Every change is told once, after it is stored.
    QVERIFY(seen.isEmpty() || seen.last() == state);
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i] != seen[i - 1]);
    QCOMPARE(RecordingControlling::isActive(rig.session->state()),
             state != State::idle && state != State::stopping);
    if (countdown <= 0)
        QVERIFY(!rig.ui->calls.contains("border"));
    if (countdown > 0 && rig.enginesMade == 0 && state == State::idle) {
        // The countdown ended without an engine: countdown, border and bubble gone.
        QCOMPARE(rig.ui->calls,
                 (QStringList{"bubble", "border", "countdown.cancel", "hideBorder", "hideBubble"}));
    }
    if (steps.contains("pause") && (state == State::countingDown || state == State::starting))
        QVERIFY(!rig.ui->calls.contains("paused"));
    if (startThrows) {
        QVERIFY(rig.events.contains("beep"));
        QVERIFY(rig.events.contains("toast:" + L("record.toast.startFailed")));
        QVERIFY(rig.events.contains("log:[Tovra] recording start failed: no stream"));
        QVERIFY(rig.ui->calls.contains("hideBubble") && rig.ui->calls.contains("hideBorder"));
        QVERIFY(!rig.ui->calls.contains("present"));
    }
    if (stopThrows) {
        QVERIFY(rig.events.contains("toast:" + L("record.toast.failed")));
        QVERIFY(rig.events.contains("log:[Tovra] recording finish failed: writer failed"));
    }
    if (steps.contains("streamDies"))
        QVERIFY(rig.events.contains("log:[Tovra] recording stream died: stream lost"));
    if (steps.contains("cancel") && state == State::idle)
        QVERIFY(rig.events.isEmpty());
}

void TestRecordingSession::raceBetweenStartAndStop() {
    // The stream dies while the engine is still starting: the stop takes the engine, and the
    // late start completion neither revives the session nor cancels the engine under it.
    Rig rig;
    rig.deferWork = true;
    rig.pick();
    QCOMPARE(rig.session->state(), State::starting);
    rig.engine->onRuntimeError("stream lost");
    QCOMPARE(rig.session->state(), State::stopping);
    rig.runWork();
    QCOMPARE(rig.engineCalls, (QStringList{"start", "stop"}));
    QCOMPARE(rig.session->state(), State::stopping);
    QVERIFY(!rig.ui->calls.contains("present"));
    QVERIFY(rig.delivered);
    rig.deliveryDone();
    QCOMPARE(rig.session->state(), State::idle);

    // A start that completes after its session is gone cancels its engine.
    Rig gone;
    gone.deferWork = true;
    gone.pick();
    auto pending = std::move(gone.work);
    gone.session.reset();
    for (auto& [job, done] : pending) {
        job();
        done();
    }
    gone.runWork();
    QCOMPARE(gone.engineCalls, (QStringList{"start", "cancel"}));
}

void TestRecordingSession::elapsedLeavesPausesOut() {
    Rig rig;
    double lastTick = -1;
    int ticks = 0;
    rig.session->onTick = [&](double seconds) {
        lastTick = seconds;
        ++ticks;
    };
    rig.pick();
    auto advance = [&](double seconds) {
        rig.clock += seconds;
        rig.scheduler.advance(seconds);
    };
    advance(10);
    QCOMPARE(ticks, 20);
    QCOMPARE(lastTick, 10.0);
    rig.session->togglePause();
    advance(10);
    // Ticks go on while paused; the value stands still.
    QCOMPARE(ticks, 40);
    QCOMPARE(lastTick, 10.0);
    QCOMPARE(rig.ui->elapsed, 10.0);
    rig.session->togglePause();
    advance(10);
    QCOMPARE(lastTick, 20.0);
    QCOMPARE(rig.session->currentElapsed(), 20.0);
    QCOMPARE(rig.ui->calls.mid(rig.ui->calls.indexOf("paused")), (QStringList{"paused", "resumed"}));

    // A clock that jumps back never gives less than nothing.
    rig.clock -= 3600;
    QCOMPARE(rig.session->currentElapsed(), 0.0);

    // A stop ends the ticks and resets the clock.
    rig.session->toggle();
    QCOMPARE(rig.session->currentElapsed(), 0.0);
    ticks = 0;
    advance(5);
    QCOMPARE(ticks, 0);
}

void TestRecordingSession::scaleSetting_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("recorded");
    QTest::newRow("1 records a pixel per point") << 1 << 1.0;
    QTest::newRow("2 keeps the native scale") << 2 << 2.0;
    QTest::newRow("0 keeps the native scale") << 0 << 2.0;
}

void TestRecordingSession::scaleSetting() {
    QFETCH(int, scale);
    QFETCH(double, recorded);
    Rig rig;
    rig.settings.scale = scale;
    rig.pick();
    QVERIFY(rig.engine && rig.engine->started);
    QCOMPARE(rig.engine->started->scale(), recorded);
    QCOMPARE(rig.session->sessionTarget()->scale(), recorded);
}

void TestRecordingSession::stopCapturesDeliveryValuesBeforeTeardown() {
    Rig rig;
    rig.settings.gifFPS = 15;
    QUrl pinnedFile;
    QRectF pinnedFrame;
    rig.session->onPinCapture = [&](const QUrl& file, const QRectF& frame) {
        pinnedFile = file;
        pinnedFrame = frame;
    };
    // A window on a display of two pixels per point: the width in points, rounded.
    const QRectF window(10, 20, 320.5, 200);
    rig.pick(window, 42, RecordingFormat::gif, true);
    QVERIFY(rig.session->sessionPinGIF());
    rig.session->toggle();

    QCOMPARE(rig.session->state(), State::stopping);
    QVERIFY(!rig.session->sessionPinGIF());
    QVERIFY(!rig.session->sessionTarget());
    QCOMPARE(rig.ui->calls.last(), QStringLiteral("tearDown"));
    QVERIFY(rig.delivered);
    QCOMPARE(rig.delivered->format, RecordingFormat::gif);
    QCOMPARE(rig.delivered->gifFPS, 15);
    QCOMPARE(rig.delivered->maxWidth, 321.0);
    QCOMPARE(rig.delivered->movie, QStringLiteral("/tmp/movie.mov"));
    QCOMPARE(rig.delivered->duration, 3.5);
    QVERIFY(rig.delivered->pin);
    rig.delivered->pin(QUrl::fromLocalFile("/tmp/out.gif"));
    QCOMPARE(pinnedFile, QUrl::fromLocalFile("/tmp/out.gif"));
    QCOMPARE(pinnedFrame, window);
    // The format stays for the next session.
    rig.deliveryDone();
    QCOMPARE(rig.session->format(), RecordingFormat::gif);

    // Without the pin wish no pin is handed on.
    Rig plain;
    plain.pick();
    plain.session->toggle();
    QVERIFY(plain.delivered && !plain.delivered->pin);
}

void TestRecordingSession::fullScreenReadsFormatAndPin() {
    Rig denied;
    denied.canRead = false;
    denied.session->beginFullScreen();
    denied.session->toggle();
    QCOMPARE(denied.events, (QStringList{"requestAccess", "requestAccess"}));
    QCOMPARE(denied.session->state(), State::idle);
    QVERIFY(denied.prepared.isEmpty());

    Rig rig;
    rig.fullScreen = {RecordingFormat::gif, true};
    rig.session->beginFullScreen();
    QCOMPARE(rig.session->state(), State::recording);
    QCOMPARE(rig.session->format(), RecordingFormat::gif);
    QVERIFY(rig.session->sessionPinGIF());
    QCOMPARE(rig.engine->started->screenRect(), QRectF(0, 0, 1440, 900));
    // The display is readied before the engine starts on it; not again while recording.
    QCOMPARE(rig.prepared, QList<quint32>{7});
    rig.session->beginFullScreen();
    QCOMPARE(rig.enginesMade, 1);
    QCOMPARE(rig.prepared, QList<quint32>{7});

    // A rectangle on no display beeps and stays idle.
    Rig nowhere;
    nowhere.pick(QRectF());
    QCOMPARE(nowhere.session->state(), State::idle);
    QCOMPARE(nowhere.events, QStringList{"beep"});
    QCOMPARE(nowhere.ui->calls, QStringList{"endPreview"});
}

void TestRecordingSession::audioLevelDecays() {
    Rig rig;
    rig.pick();
    auto report = [&](float level) {
        rig.engine->onAudioLevel(level);
        QCoreApplication::sendPostedEvents();
    };
    report(0.5f);
    QCOMPARE(rig.ui->level, 0.5f);
    report(0.1f);
    QCOMPARE(rig.ui->level, 0.5f * 0.72f);
    report(0.9f);
    QCOMPARE(rig.ui->level, 0.9f);
    // The bar drops to silence while paused; after resuming the meter starts afresh.
    rig.session->togglePause();
    rig.session->togglePause();
    report(0.1f);
    QCOMPARE(rig.ui->level, 0.1f);

    // The sample queue may report after the session is gone (quitting while recording):
    // from its own thread, touching nothing.
    const std::function<void(float)> late = rig.engine->onAudioLevel;
    rig.session.reset();
    std::thread([late] { late(0.7f); }).join();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rig.ui->level, 0.1f);
}

void TestRecordingSession::controlsReachTheSession() {
    Rig rig;
    rig.pick(QRectF(100, 100, 400, 300), std::nullopt, RecordingFormat::gif);
    QVERIFY(rig.ui->controls);
    const RecordingSessionUI::Controls controls = *rig.ui->controls;
    QCOMPARE(controls.format, RecordingFormat::gif);
    QCOMPARE(controls.engine.get(), rig.engine.get());
    controls.togglePause();
    QCOMPARE(rig.session->state(), State::paused);
    controls.togglePause();
    QCOMPARE(rig.session->state(), State::recording);

    // A move replaces the session's target; the delivery later pins at the new place.
    QCOMPARE(controls.target(), rig.session->sessionTarget());
    const RecordingTarget moved =
        controls.target()->repositioned(QRectF(150, 500, 400, 300), QRectF(150, 100, 400, 300));
    controls.retarget(moved);
    QCOMPARE(*rig.session->sessionTarget(), moved);

    controls.cancel();
    QCOMPARE(rig.session->state(), State::idle);
    QCOMPARE(rig.engineCalls, (QStringList{"start", "pause", "resume", "cancel"}));
    // Once the recording ended its controls reach nothing.
    QVERIFY(!controls.target());
    controls.retarget(moved);
    QVERIFY(!rig.session->sessionTarget());
    controls.stop();
    QCOMPARE(rig.engineCalls.size(), 4);

    // The bar's stop stops and delivers; controls outliving the session do nothing.
    Rig stopped;
    stopped.pick();
    const auto stop = stopped.ui->controls->stop;
    stop();
    QCOMPARE(stopped.session->state(), State::stopping);
    QVERIFY(stopped.delivered);
    stopped.session.reset();
    stop();
}

void TestRecordingSession::aMissingMicrophoneIsToldAtTheStart_data() {
    // Empty: nothing missing.
    using Missing = std::optional<AudioCaptureFailure>;
    QTest::addColumn<Missing>("missing");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("microphone recorded") << Missing() << QStringList{};
    QTest::newRow("no sound server")
        << Missing(AudioCaptureFailure{AudioCaptureFailure::Case::noSoundServer, {}, {}})
        << QStringList{"toast:" + L("record.toast.noMicrophone", L("audio.failure.noSoundServer"))};
    // The sound library's own words follow the reason.
    QTest::newRow("the microphone refused")
        << Missing(AudioCaptureFailure{AudioCaptureFailure::Case::recordingRefused,
                                       QStringLiteral("Device busy"), QStringLiteral("usb_mic")})
        << QStringList{"toast:" + L("record.toast.noMicrophone",
                                    L("audio.failure.withDetail", L("audio.failure.recordingRefused"),
                                      QStringLiteral("Device busy")))};
}

// The recording goes on without the microphone, and the toast at its start says why.
void TestRecordingSession::aMissingMicrophoneIsToldAtTheStart() {
    QFETCH(std::optional<AudioCaptureFailure>, missing);
    QFETCH(QStringList, toasts);
    Rig rig;
    rig.missingMicrophone = missing;
    rig.pick();
    QCOMPARE(rig.session->state(), State::recording);
    QVERIFY(rig.ui->calls.contains("present"));
    QCOMPARE(rig.events.filter(QRegularExpression("^toast:")), toasts);
}

void TestRecordingSession::whyTheMicrophoneIsMissingReadsInTheInterfaceLanguage_data() {
    QTest::addColumn<AudioCaptureFailure::Case>("missing");
    QTest::addColumn<QString>("reasonKey");
    QTest::newRow("no sound server") << AudioCaptureFailure::Case::noSoundServer
                                     << "audio.failure.noSoundServer";
    QTest::newRow("no input device") << AudioCaptureFailure::Case::noInputDevice
                                     << "audio.failure.noInputDevice";
    QTest::newRow("the default source is a monitor")
        << AudioCaptureFailure::Case::defaultSourceIsMonitor << "audio.failure.defaultSourceIsMonitor";
}

// The whole toast, its reason too, is in the interface language.
void TestRecordingSession::whyTheMicrophoneIsMissingReadsInTheInterfaceLanguage() {
    QFETCH(AudioCaptureFailure::Case, missing);
    QFETCH(QString, reasonKey);
    LocalizationManager::shared().apply(AppLanguage::de);
    const auto english = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
    const QString reason = L(reasonKey);
    QVERIFY2(!reason.isEmpty() && reason != reasonKey, qPrintable(reasonKey));
    Rig rig;
    rig.missingMicrophone = AudioCaptureFailure{missing, {}, {}};
    rig.pick();
    const QStringList toasts = rig.events.filter(QRegularExpression("^toast:"));
    QCOMPARE(toasts, QStringList{"toast:" + L("record.toast.noMicrophone", reason)});
    for (const char* word : {"sound server", "microphone", "reachable", "input device", "default source",
                             "output's monitor", "output’s monitor"})
        QVERIFY2(!toasts.constFirst().contains(QLatin1String(word), Qt::CaseInsensitive),
                 qPrintable(toasts.constFirst()));
}

QTEST_MAIN(TestRecordingSession)
#include "tst_recording_session.moc"
