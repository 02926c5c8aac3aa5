// The road of screen and audio recordings over fake recorders and a fake audio panel: one
// kind never starts while the other runs, the panel follows the audio recorder, and a
// failure is told.
#include "recording/FakeRecorders.h"
#include "recording/route/RecordingRoute.h"

#include "capture/DeliveryRequestLog.h"
#include "shared/localization/Localization.h"
#include "shared/settings/AppSettings.h"
#include "support/FakePlatform.h"

#include <QTest>

using RecState = RecordingControlling::State;
using AudioState = AudioRecordingControlling::State;
Q_DECLARE_METATYPE(RecordingControlling::State)

namespace {

class RecordingRouteFixture {
public:
    RecordingRouteFixture() {
        platform.install();
        RecordingRoute::Services services;
        services.recorder = &recorder;
        services.audioRecorder = &audio;
        services.audioHUD = &hud;
        services.delivery = &delivery;
        services.pinRecording = [this](const QUrl& file, const QRectF&) { pinned << file; };
        services.showToast = [this](const QString& text, double) { toasts << text; };
        services.settings = [] { return AppSettings::defaultSettings(); };
        route = std::make_unique<RecordingRoute>(std::move(services));
    }
    bool isRecordingAnything() const { return route->isRecording() || route->isAudioRecordingActive(); }

    FakePlatform platform;
    FakeRecorder recorder;
    FakeAudioRecorder audio;
    FakeAudioHUD hud;
    DeliveryRequestLog delivery;
    QList<QUrl> pinned;
    QStringList toasts;
    std::unique_ptr<RecordingRoute> route;
};

} // namespace

class TestRecordingRoute : public QObject {
    Q_OBJECT

private slots:
    // One kind of recording never starts while the other runs; stopping still works.
    void recordingRefusals() {
        RecordingRouteFixture f;
        f.audio.current = AudioState::recording;
        f.route->toggleRecording();
        QVERIFY(f.recorder.calls.isEmpty());
        QVERIFY(f.isRecordingAnything());
        f.audio.current = AudioState::paused;
        QVERIFY(f.isRecordingAnything());
        // A full-screen recording does not look at the audio recorder.
        f.route->recordFullScreen();
        QCOMPARE(f.recorder.calls, QStringList{"fullScreen"});

        f.audio.current = AudioState::idle;
        f.recorder.current = RecState::countingDown;
        f.route->toggleAudioRecording();
        QVERIFY(f.audio.calls.isEmpty());
        QVERIFY(!f.hud.shown);
        f.route->toggleRecording();
        f.route->recordFullScreen();
        QCOMPARE(f.recorder.calls, (QStringList{"fullScreen", "toggle"}));
    }

    void recordingStates_data() {
        QTest::addColumn<RecordingControlling::State>("state");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("paused");
        QTest::newRow("idle") << RecState::idle << false << false;
        QTest::newRow("countingDown") << RecState::countingDown << true << false;
        QTest::newRow("starting") << RecState::starting << true << false;
        QTest::newRow("recording") << RecState::recording << true << false;
        QTest::newRow("paused") << RecState::paused << true << true;
        QTest::newRow("stopping") << RecState::stopping << false << false;
    }
    void recordingStates() {
        QFETCH(RecordingControlling::State, state);
        QFETCH(bool, active);
        QFETCH(bool, paused);
        RecordingRouteFixture f;
        f.recorder.current = state;
        QCOMPARE(f.route->isRecording(), active);
        QCOMPARE(f.route->isRecordingPaused(), paused);
        f.route->toggleRecordingPause();
        QCOMPARE(f.recorder.calls, active ? QStringList{"pause"} : QStringList{});
    }

    // Declining keeps the recording and the panel; the paused flag follows the recorder.
    // Confirming closes the panel.
    void discardAsksFirst_data() {
        QTest::addColumn<bool>("confirms");
        QTest::addColumn<bool>("wasPaused");
        QTest::newRow("declined while recording") << false << false;
        QTest::newRow("declined while paused") << false << true;
        QTest::newRow("confirmed") << true << false;
    }
    void discardAsksFirst() {
        QFETCH(bool, confirms);
        QFETCH(bool, wasPaused);
        RecordingRouteFixture f;
        f.route->toggleAudioRecording();
        if (wasPaused)
            f.route->toggleAudioRecordingPause();
        QCOMPARE(f.hud.model().isPaused(), wasPaused);
        f.audio.confirmsDiscard = confirms;
        bool pausedWhileAsking = false;
        f.audio.whileAsking = [&] { pausedWhileAsking = f.hud.model().isPaused(); };
        f.hud.actions.onDiscard();
        QVERIFY(f.audio.calls.contains("ask discard"));
        QVERIFY(pausedWhileAsking);
        QCOMPARE(f.hud.shown, !confirms);
        QCOMPARE(f.hud.model().isPaused(), !confirms && wasPaused);
        QCOMPARE(f.audio.current != AudioState::idle, !confirms);
    }

    // The audio recorder's reports drive the panel and a failure's toast, also once the
    // route is gone.
    void audioReportsDriveThePanel() {
        RecordingRouteFixture f;
        int changes = 0;
        QList<double> ticks;
        f.route->onStateChange = [&] { ++changes; };
        f.route->onTick = [&](double seconds) { ticks << seconds; };
        f.route->wire();
        f.route->toggleAudioRecording();
        f.audio.onTick(3.5);
        f.audio.onAudioLevel(0.4f);
        QCOMPARE(f.hud.model().level(), 0.4f);
        f.audio.onStateChange(AudioState::paused);
        QCOMPARE(f.hud.model().elapsed(), 3.5);
        // Paused, the meter rests.
        QCOMPARE(f.hud.model().level(), 0.0f);
        QVERIFY(f.hud.model().isPaused());
        QCOMPARE(ticks, QList<double>{3.5});
        QCOMPARE(changes, 1);
        f.audio.onFailure(QStringLiteral("The microphone went away"));
        QVERIFY(!f.hud.shown);
        QVERIFY(f.platform.systemLog->lines().contains(
            QStringLiteral("[Tovra] audio recording failed: The microphone went away")));
        // The person who asked reads it too, with the cause when there is one.
        f.audio.onFailure(QString());
        QCOMPARE(f.toasts,
                 (QStringList{L("audio.toast.failedBecause", QStringLiteral("The microphone went away")),
                              L("audio.toast.failed")}));
        QVERIFY(f.toasts.constFirst().endsWith(QStringLiteral(": The microphone went away")));

        f.route->toggleAudioRecording();
        f.route.reset();
        f.audio.onStateChange(AudioState::idle);
        QVERIFY(!f.hud.shown);
        QCOMPARE(changes, 1);
    }

    // The recorders' files go to the delivery and a pinned recording to the stickers, only
    // while the route lives.
    void filesReachTheDelivery() {
        RecordingRouteFixture f;
        f.route->wire();
        const QUrl movie = QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"));
        const QUrl voice = QUrl::fromLocalFile(QStringLiteral("/tmp/Voice.m4a"));
        f.recorder.onDeliverFile(movie);
        f.audio.onFinished(voice);
        QCOMPARE(f.delivery.requests, (QList<CaptureDeliveryRequest>{CaptureDeliveryRequest::media(movie),
                                                                     CaptureDeliveryRequest::media(voice)}));
        f.recorder.onPinCapture(movie, QRectF(10, 20, 300, 200));
        QCOMPARE(f.pinned, QList<QUrl>{movie});
        f.route.reset();
        f.recorder.onDeliverFile(movie);
        f.recorder.onPinCapture(movie, QRectF());
        QCOMPARE(f.delivery.requests.size(), qsizetype(2));
        QCOMPARE(f.pinned.size(), qsizetype(1));
    }
};

QTEST_MAIN(TestRecordingRoute)
#include "tst_recording_route.moc"
