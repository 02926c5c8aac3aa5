// The audio recorder over a scripted engine and a manual clock: the order of its reports,
// the ticker and the time limit, pauses, the names and bars of a kept recording, the
// discard question, failures, and endings that come before the engine has started.
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/ScriptedModalAlert.h"
#include "recording/audio/AudioRecorder.h"
#include "recording/audio/AudioRecordingEngine.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingError.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/settings/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using State = AudioRecordingControlling::State;
using Ending = AudioRecordingControlling::Ending;

// The recorder's workers and its reports on this thread may be slow on a busy machine: a
// test waits for the event it needs, and this bound only turns one that never comes into a
// failure.
constexpr int patienceMs = 120000;

// What one scripted engine was asked and answers; shared with the test.
struct EngineScript {
    std::mutex mutex;
    std::condition_variable called;
    QStringList calls;
    QString path;
    bool systemAudio = false;
    std::optional<QString> deviceID;
    AudioWriterQuality quality;
    std::atomic<double> duration{0};
    std::optional<RecordingError> startError;
    // The sound that would not start.
    std::optional<AudioCaptureFailure> startFailure;
    std::optional<RecordingError> stopError;
    // Start waits for a release when gated.
    bool gated = false;
    QSemaphore gate;
    std::function<void(float)> level;

    void note(const QString& call) {
        {
            std::lock_guard lock(mutex);
            calls.append(call);
        }
        called.notify_all();
    }
    // Waits until the engine has been asked this (on the recorder's workers, which need
    // nothing of the test's thread).
    bool waitFor(const QString& call) {
        std::unique_lock lock(mutex);
        return called.wait_for(lock, std::chrono::milliseconds(patienceMs),
                               [&] { return calls.contains(call); });
    }
    QStringList seen() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class ScriptedEngine final : public AudioRecordingEngine {
public:
    explicit ScriptedEngine(std::shared_ptr<EngineScript> script) : script_(std::move(script)) {}
    double capturedDuration() const override { return script_->duration; }
    void start(const QString& path, AudioWriterQuality quality, bool microphone, bool systemAudio,
               const std::optional<QString>& inputDeviceID) override {
        script_->level = onAudioLevel;
        if (script_->gated)
            script_->gate.acquire();
        {
            std::lock_guard lock(script_->mutex);
            script_->path = path;
            script_->quality = quality;
            script_->systemAudio = systemAudio;
            script_->deviceID = inputDeviceID;
        }
        Q_ASSERT(microphone);
        script_->note("start");
        if (script_->startError)
            throw *script_->startError;
        if (script_->startFailure)
            throw AudioCaptureError(*script_->startFailure);
        QFile(path).open(QIODevice::WriteOnly);
    }
    void pause() override { script_->note("pause"); }
    void resume() override { script_->note("resume"); }
    QString stop() override {
        script_->note("stop");
        if (script_->stopError)
            throw *script_->stopError;
        return script_->path;
    }
    void cancel() override {
        QFile::remove(script_->path);
        script_->note("cancel");
    }

private:
    std::shared_ptr<EngineScript> script_;
};

} // namespace

class TestAudioRecorder : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString temporary;
    QString save;
    ManualScheduler scheduler;
    ScriptedModalAlert alert;
    QDateTime clock;
    QList<std::shared_ptr<EngineScript>> engines;
    QStringList events;
    QStringList logged;
    QStringList revealed;
    QList<QStringList> finalized;
    bool finalizeFails = false;
    std::unique_ptr<AudioRecorder> recorder;

    std::shared_ptr<EngineScript> nextScript = std::make_shared<EngineScript>();

    void makeRecorder() {
        AudioRecorder::Services services{
            .makeEngine =
                [this] {
                    engines.append(std::exchange(nextScript, std::make_shared<EngineScript>()));
                    return std::make_unique<ScriptedEngine>(engines.last());
                },
            .scheduler = scheduler,
            .alert = alert,
            .temporaryFolder = temporary,
            .inSaveFolder = [this](const std::function<QString(const QString&)>& body) { return body(save); },
            .finalize =
                [this](const QString& movie, const QString& folder, const QString& name) {
                    finalized.append({movie, folder, name});
                    if (finalizeFails)
                        throw RecordingError::writerFailed(QStringLiteral("conversion failed"));
                    QFile(QDir(folder).filePath(name)).open(QIODevice::WriteOnly);
                    QFile::remove(movie);
                    return QDir(folder).filePath(name);
                },
            .now = [this] { return clock; },
            .log = [this](const QString& line) { logged.append(line); },
            .reveal = [this](const QString& path) { revealed.append(path); },
        };
        recorder = std::make_unique<AudioRecorder>(std::move(services));
        recorder->onStateChange = [this](State state) {
            events.append(state == State::idle ? "idle" : state == State::recording ? "recording" : "paused");
        };
        recorder->onTick = [this](double seconds) { events.append(QStringLiteral("tick %1").arg(seconds)); };
        recorder->onAudioLevel = [this](float level) {
            events.append(QStringLiteral("level %1").arg(level));
        };
        recorder->onFinished = [this](const QUrl& url) { events.append("finished " + url.fileName()); };
        recorder->onFailure = [this](const QString& error) { events.append("failure " + error); };
    }

    static AppSettings settings(qint64 maxMinutes = 0) {
        AppSettings made;
        made.audioRecordingMaxMinutes = maxMinutes;
        return made;
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        temporary = dir.filePath("cache");
        save = dir.filePath("save");
        QDir().mkpath(save);
        clock = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0));
        engines.clear();
        events.clear();
        logged.clear();
        revealed.clear();
        finalized.clear();
        finalizeFails = false;
        alert.answers.clear();
        alert.shown.clear();
        alert.windows.clear();
        makeRecorder();
    }
    void cleanup() {
        recorder.reset();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    // The state and the first tick come at once, before the engine has started; a second
    // start changes nothing.
    void startReportsAtOnce() {
        AppSettings chosen = settings();
        chosen.audioRecordingQuality = AudioRecordingQuality::high;
        chosen.audioRecordingCapturesSystemAudio = true;
        chosen.audioRecordingInputDeviceID = "usb_mic";
        recorder->start(chosen);
        QCOMPARE(events, (QStringList{"recording", "tick 0"}));
        recorder->start(chosen);
        QCOMPARE(events.size(), 2);
        QCOMPARE(engines.size(), 1);
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        QCOMPARE(engines[0]->quality, AudioWriterQuality::high());
        QVERIFY(engines[0]->systemAudio);
        QCOMPARE(engines[0]->deviceID, std::optional<QString>("usb_mic"));
        scheduler.advance(1.0);
        QCOMPARE(events.last(), "tick 0");
        engines[0]->duration = 2.5;
        scheduler.advance(1.0);
        QCOMPARE(events.last(), "tick 2.5");
    }

    void resumeTicksBeforeItReports() {
        recorder->start(settings());
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        engines[0]->duration = 3;
        events.clear();
        recorder->togglePause();
        scheduler.advance(5.0);
        QCOMPARE(events, QStringList{"paused"});
        recorder->togglePause();
        QCOMPARE(events, (QStringList{"paused", "tick 3", "recording"}));
        QCOMPARE(engines[0]->seen(), (QStringList{"start", "pause", "resume"}));
    }

    void limits_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<double>("seconds");
        QTest::newRow("negative") << qint64(-3) << 0.0;
        QTest::newRow("none") << qint64(0) << 0.0;
        QTest::newRow("one minute") << qint64(1) << 60.0;
    }
    void limits() {
        QFETCH(qint64, minutes);
        QFETCH(double, seconds);
        recorder->start(settings(minutes));
        QCOMPARE(recorder->maxSeconds(), seconds);
        recorder->stop(Ending::discard);
        // The discard is done before the row ends and its folder is removed.
        QVERIFY(engines[0]->waitFor("cancel"));
        QCOMPARE(engines[0]->seen(), (QStringList{"start", "cancel"}));
    }

    // Paused time does not count, and no limit stop happens while paused.
    void limitStopsAtTheFirstTickReachingIt() {
        recorder->start(settings(1));
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        engines[0]->duration = 59;
        scheduler.advance(1.0);
        recorder->togglePause();
        engines[0]->duration = 60;
        scheduler.advance(10.0);
        QCOMPARE(recorder->state(), State::paused);
        recorder->togglePause();
        QCOMPARE(recorder->state(), State::recording);
        scheduler.advance(1.0);
        QCOMPARE(recorder->state(), State::idle);
        QTRY_COMPARE_WITH_TIMEOUT(
            events.last(), "finished " + RecordingDestination::audioFileName(clock, "m4a"), patienceMs);
        QCOMPARE(recorder->lastFinished()->duration, 60.0);
    }

    // The movie is named by the start, the delivered file by the keep; the card finds the
    // bars and length of that file only.
    void keptRecording() {
        recorder->start(settings());
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        QCOMPARE(engines[0]->path,
                 QDir(temporary).filePath(RecordingDestination::audioFileName(clock, "mov")));
        for (const float level : {0.5f, 0.25f})
            engines[0]->level(level);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->liveWaveform(), (QList<float>{0.5f, 0.25f}), patienceMs);
        QVERIFY(events.contains("level 0.5"));
        engines[0]->duration = 7.5;
        clock = clock.addSecs(185);
        recorder->stop(Ending::keep);
        QCOMPARE(recorder->state(), State::idle);
        const QString name = RecordingDestination::audioFileName(clock, "m4a");
        QTRY_COMPARE_WITH_TIMEOUT(events.last(), "finished " + name, patienceMs);
        QCOMPARE(finalized, (QList<QStringList>{{engines[0]->path, save, name}}));
        QVERIFY(!QFile::exists(engines[0]->path));
        const QUrl url = QUrl::fromLocalFile(QDir(save).filePath(name));
        QCOMPARE(recorder->waveform(url), (QList<float>{0.5f, 0.25f}));
        QCOMPARE(recorder->duration(url), 7.5);
        QCOMPARE(recorder->waveform(QUrl::fromLocalFile("/elsewhere.m4a")), std::nullopt);
        recorder->start(settings());
        QCOMPARE(recorder->waveform(url), std::nullopt);
        QCOMPARE(recorder->duration(url), std::nullopt);
        recorder->stop(Ending::discard);
        QVERIFY(engines[1]->waitFor("cancel"));
    }

    void startFailureReturnsToIdle() {
        nextScript->startError = RecordingError(RecordingError::Case::writerSetupFailed);
        recorder->start(settings());
        const QString failure = "failure " + L("record.error.writerSetupFailed");
        QTRY_COMPARE_WITH_TIMEOUT(events.last(), failure, patienceMs);
        QCOMPARE(events, (QStringList{"recording", "tick 0", "idle", failure}));
        QCOMPARE(scheduler.pendingCount(), 0);
        QCOMPARE(recorder->elapsed(), 0.0);
    }

    // Sound that would not start: the failure reads in the interface language, the sound
    // library's own words after it.
    void soundThatWouldNotStartIsToldInTheInterfaceLanguage_data() {
        QTest::addColumn<AudioCaptureFailure>("failure");
        QTest::addColumn<QString>("reasonKey");
        using Case = AudioCaptureFailure::Case;
        QTest::newRow("no sound server")
            << AudioCaptureFailure{Case::noSoundServer, {}, {}} << "audio.failure.noSoundServer";
        QTest::newRow("no input device")
            << AudioCaptureFailure{Case::noInputDevice, {}, {}} << "audio.failure.noInputDevice";
        QTest::newRow("the default source is a monitor")
            << AudioCaptureFailure{Case::defaultSourceIsMonitor, {}, {}}
            << "audio.failure.defaultSourceIsMonitor";
        QTest::newRow("the server went, in its own words")
            << AudioCaptureFailure{Case::serverWentAway, QStringLiteral("Verbindung beendet"), {}}
            << "audio.failure.serverWentAway";
    }
    void soundThatWouldNotStartIsToldInTheInterfaceLanguage() {
        QFETCH(AudioCaptureFailure, failure);
        QFETCH(QString, reasonKey);
        LocalizationManager::shared().apply(AppLanguage::de);
        const auto english = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
        nextScript->startFailure = failure;
        recorder->start(settings());
        QTRY_COMPARE_WITH_TIMEOUT(events.last().startsWith("failure "), true, patienceMs);
        const QString reason = L(reasonKey);
        QCOMPARE(events.last(), "failure " + (failure.detail.isEmpty()
                                                  ? reason
                                                  : L("audio.failure.withDetail", reason, failure.detail)));
        for (const char* word : {"sound server", "microphone", "reachable", "input device", "default source",
                                 "output's monitor", "output’s monitor", "the sound server went"})
            QVERIFY2(!events.last().contains(QLatin1String(word), Qt::CaseInsensitive),
                     qPrintable(events.last()));
    }

    // A file where the temporary folder should be: the failure names the folder.
    void unusableTemporaryFolderIsNamed() {
        recorder.reset();
        temporary = dir.filePath("taken");
        QVERIFY(QFile(temporary).open(QIODevice::WriteOnly));
        makeRecorder();
        recorder->start(settings());
        QTRY_COMPARE_WITH_TIMEOUT(
            events.last(), "failure " + L("record.error.temporaryFolderUnusable", temporary), patienceMs);
        QVERIFY(events.last().contains(temporary));
        QVERIFY(engines[0]->seen().isEmpty());
    }

    // The recording's own failures read in the interface language too, with the backend's
    // words after them.
    void recordingFailuresReadInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file not prepared") << "setup"
                                           << "record.error.writerSetupFailed";
        QTest::newRow("file not prepared, the backend's words") << "setup carried"
                                                                << "record.error.withDetail";
        QTest::newRow("nothing recorded") << "no audio"
                                          << "record.error.noAudioCaptured";
        QTest::newRow("unusable temporary folder") << "folder"
                                                   << "record.error.temporaryFolderUnusable";
    }
    void recordingFailuresReadInTheInterfaceLanguage() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        LocalizationManager::shared().apply(AppLanguage::de);
        const auto english = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
        QString text = L(expected);
        if (how == "setup") {
            nextScript->startError = RecordingError(RecordingError::Case::writerSetupFailed);
        } else if (how == "setup carried") {
            nextScript->startError =
                RecordingError(RecordingError::Case::writerSetupFailed, QStringLiteral("EIO"));
            text = L(expected, L("record.error.writerSetupFailed"), QStringLiteral("EIO"));
        } else if (how == "no audio") {
            nextScript->stopError = RecordingError(RecordingError::Case::noAudioCaptured);
        } else {
            recorder.reset();
            temporary = dir.filePath("taken");
            QVERIFY(QFile(temporary).open(QIODevice::WriteOnly));
            makeRecorder();
            text = L(expected, temporary);
        }
        recorder->start(settings());
        if (how == "no audio") {
            QVERIFY(engines[0]->waitFor("start"));
            recorder->stop(Ending::keep);
        }
        QTRY_COMPARE_WITH_TIMEOUT(events.last().startsWith("failure "), true, patienceMs);
        QCOMPARE(events.last(), "failure " + text);
        for (const char* word : {"configure", "writer", "captured", "cannot be used"})
            QVERIFY2(!events.last().contains(QLatin1String(word), Qt::CaseInsensitive),
                     qPrintable(events.last()));
    }

    void keepBeforeAnyAudioFails() {
        nextScript->stopError = RecordingError(RecordingError::Case::noAudioCaptured);
        recorder->start(settings());
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        recorder->stop(Ending::keep);
        // Idle at once, the failure after it (at once too when the engine's stop finished
        // before the recorder waited for it).
        const QString failure = "failure " + L("record.error.noAudioCaptured");
        QTRY_COMPARE_WITH_TIMEOUT(events.last(), failure, patienceMs);
        QCOMPARE(events.mid(events.size() - 2), (QStringList{"idle", failure}));
        QVERIFY(!recorder->lastFinished());
        QVERIFY(finalized.isEmpty());
    }

    // A failed conversion keeps the movie, says where, and shows it.
    void failedConversionRevealsTheMovie() {
        finalizeFails = true;
        recorder->start(settings());
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        recorder->stop(Ending::keep);
        QTRY_COMPARE_WITH_TIMEOUT(events.last(),
                                  "failure " + L("record.error.withDetail", L("record.error.writerFailed"),
                                                 QStringLiteral("conversion failed")),
                                  patienceMs);
        QVERIFY(QFile::exists(engines[0]->path));
        QCOMPARE(revealed, QStringList{engines[0]->path});
        QVERIFY(logged.contains("[Tovra] audio recording kept at " + engines[0]->path));
    }

    // An ending that comes while the engine is still starting reaches it once it has.
    void endingBeforeTheEngineStarted_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("keep") << int(Ending::keep) << QStringList{"start", "stop"};
        QTest::newRow("discard") << int(Ending::discard) << QStringList{"start", "cancel"};
    }
    void endingBeforeTheEngineStarted() {
        QFETCH(int, ending);
        QFETCH(QStringList, calls);
        nextScript->gated = true;
        recorder->start(settings());
        recorder->stop(Ending(ending));
        QCOMPARE(recorder->state(), State::idle);
        QVERIFY(engines[0]->seen().isEmpty());
        engines[0]->gate.release();
        QVERIFY(engines[0]->waitFor(calls.last()));
        QCOMPARE(engines[0]->seen(), calls);
        if (Ending(ending) == Ending::keep)
            QTRY_VERIFY_WITH_TIMEOUT(events.last().startsWith("finished "), patienceMs);
        else
            QVERIFY(!QFile::exists(engines[0]->path));
    }

    // The recorder may go while its engine starts or a keep runs: what the workers hand back
    // then finds nothing to tell.
    void recorderGoneWhileItsWorkersRun_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("starting") << false;
        QTest::newRow("keeping") << true;
    }
    void recorderGoneWhileItsWorkersRun() {
        QFETCH(bool, keep);
        nextScript->gated = true;
        recorder->start(settings());
        if (keep)
            recorder->stop(Ending::keep);
        const QStringList told = events;
        recorder.reset();
        engines[0]->gate.release();
        QVERIFY(engines[0]->waitFor(keep ? "stop" : "start"));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(events, told);
    }

    void confirmDiscard_data() {
        QTest::addColumn<bool>("pausedFirst");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("thenRan");
        QTest::newRow("recording, confirmed") << false << 0 << QStringList{"paused", "idle", "then"} << true;
        QTest::newRow("recording, cancelled")
            << false << 1 << QStringList{"paused", "tick 0", "recording"} << false;
        QTest::newRow("paused, confirmed") << true << 0 << QStringList{"idle", "then"} << true;
        QTest::newRow("paused, cancelled") << true << 1 << QStringList{"tick 0", "recording"} << false;
        QTest::newRow("paused, closed") << true << -1 << QStringList{"tick 0", "recording"} << false;
    }
    void confirmDiscard() {
        QFETCH(bool, pausedFirst);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        QFETCH(bool, thenRan);
        recorder->start(settings());
        QVERIFY(engines[0]->waitFor("start"));
        QCOMPARE(engines[0]->seen(), QStringList{"start"});
        if (pausedFirst)
            recorder->togglePause();
        events.clear();
        alert.answers = {answer};
        recorder->confirmDiscard(nullptr, [this] { events.append("then"); });
        QCOMPARE(events, expected);
        QCOMPARE(alert.shown.size(), 1);
        QCOMPARE(alert.shown[0].buttons.size(), 2);
        QCOMPARE(events.contains("then"), thenRan);
        if (!thenRan)
            recorder->stop(Ending::discard);
        // The discard is done before the row ends and its folder is removed.
        QVERIFY(engines[0]->waitFor("cancel"));
    }

    void discardQuestionPlacement() {
        recorder->confirmDiscard(nullptr, [this] { events.append("then"); });
        QVERIFY(alert.shown.isEmpty());
        QVERIFY(events.isEmpty());

        QWidget window;
        alert.answers = {1, 1};
        recorder->start(settings());
        recorder->confirmDiscard(&window, {});
        window.show();
        recorder->confirmDiscard(&window, {});
        QCOMPARE(alert.windows, (QList<QWidget*>{nullptr, &window}));
        recorder->stop(Ending::discard);
        QVERIFY(engines[0]->waitFor("cancel"));
    }

    void menuTitleKeys() {
        QCOMPARE(AudioRecordingControlling::menuTitleKey(std::nullopt), "menu.recordAudio");
        QCOMPARE(AudioRecordingControlling::menuTitleKey(State::idle), "menu.recordAudio");
        QCOMPARE(AudioRecordingControlling::menuTitleKey(State::recording), "menu.recordAudioStop");
        QCOMPARE(AudioRecordingControlling::menuTitleKey(State::paused), "menu.recordAudioStop");
    }
};

QTEST_MAIN(TestAudioRecorder)
#include "tst_audio_recorder.moc"
