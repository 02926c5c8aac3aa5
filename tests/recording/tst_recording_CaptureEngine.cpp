// The capture engine over fake streams, sound captures and movie files: what it records at
// which size, its failures, the samples that reach the writer around a pause, the level
// meter, stopping and cancelling, a stream that dies, and retargeting while it runs.
#include "platform/fake/FakeAudioCapture.h"
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeMovieFiles.h"
#include "platform/fake/FakeScreenStreams.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingSystemLog.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/FrameCopyReserve.h"
#include "recording/engine/RecordingError.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using Kind = FakeMovieSampleInput::Kind;

Q_DECLARE_METATYPE(RecordingTarget)
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

constexpr quint32 mainDisplay = 7;

ScreenFrame frame(double time, bool complete = true) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return {complete ? image : QImage(), time, complete};
}

TimedAudioBuffer audio(double time, float value = 0.25f, int frames = 480) {
    TimedAudioBuffer buffer;
    buffer.time = time;
    buffer.samples.assign(size_t(frames) * 2, value);
    return buffer;
}

RecordingTarget region(const QRectF& rect, double scale = 2) {
    return RecordingTarget::Display{mainDisplay, scale, rect, rect};
}

QList<double> times(const QList<MovieSample>& samples) {
    QList<double> result;
    for (const MovieSample& sample : samples)
        result.append(sample.time.seconds());
    return result;
}

} // namespace

class TestRecordingCaptureEngine : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<FakeScreenStreams> streams_;
    std::unique_ptr<FakeAudioCapture> audio_;
    std::unique_ptr<FakeMovieFiles> files_;
    std::unique_ptr<FakeCaptureDisplays> displays_;
    std::unique_ptr<FakeWindowServer> windows_;
    std::unique_ptr<ManualScheduler> scheduler_;
    std::unique_ptr<RecordingSystemLog> log_;
    std::atomic<double> clock_{100};
    // When set, the media clock gives these readings one after the other.
    QList<double> clockReadings_;
    std::atomic<int>* readScriptedClock_ = nullptr;
    QList<quint32> ownWindows_;
    std::shared_ptr<FrameCopyReserve> frameCopies_;

    QString folder() const { return dir_.filePath(QStringLiteral("Recordings")); }

    std::unique_ptr<CaptureEngine> make(bool systemAudio = false, bool microphone = false, int fps = 30) {
        CaptureEngine::Services services{*streams_,
                                         *audio_,
                                         *files_,
                                         *displays_,
                                         *windows_,
                                         *scheduler_,
                                         *log_,
                                         folder(),
                                         [this] { return ownWindows_; },
                                         [this] {
                                             if (readScriptedClock_)
                                                 return clockReadings_.value((*readScriptedClock_)++);
                                             return clock_.load();
                                         },
                                         nullptr,
                                         frameCopies_};
        return std::make_unique<CaptureEngine>(std::move(services), fps, true, systemAudio, microphone);
    }
    FakeMovieFileWriter& writer() { return *files_->writers.last(); }
    std::shared_ptr<FakeScreenStreams::Record> stream() { return streams_->last(); }
    QStringList lines(const QString& prefix) const {
        return log_->lines().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QDir(folder()).removeRecursively();
        // One animation driver at a time.
        scheduler_.reset();
        streams_ = std::make_unique<FakeScreenStreams>();
        audio_ = std::make_unique<FakeAudioCapture>();
        files_ = std::make_unique<FakeMovieFiles>();
        displays_ = std::make_unique<FakeCaptureDisplays>();
        displays_->addScreen({mainDisplay, QRectF(0, 0, 1512, 982), 2, QStringLiteral("main")});
        windows_ = std::make_unique<FakeWindowServer>();
        scheduler_ = std::make_unique<ManualScheduler>();
        log_ = std::make_unique<RecordingSystemLog>();
        clock_ = 100;
        ownWindows_.clear();
        frameCopies_.reset();
    }

    void recordsTheTargetAtItsEvenPixelSize_data() {
        QTest::addColumn<RecordingTarget>("target");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<std::optional<QRectF>>("sourceRect");
        QTest::addColumn<QString>("logged");
        QTest::newRow("whole display") << RecordingTarget(RecordingTarget::Display{
                                              mainDisplay, 2, std::nullopt, QRectF(0, 0, 1512, 982)})
                                       << 3024 << 1964 << std::optional<QRectF>()
                                       << "3024x1964px @30fps, scale 2.0, sourceRect full display";
        QTest::newRow("odd region") << region(QRectF(10, 20, 101.5, 50)) << 202 << 100
                                    << std::optional<QRectF>(QRectF(10, 20, 101.5, 50))
                                    << "202x100px @30fps, scale 2.0, sourceRect {{10, 20}, {101.5, 50}}";
        QTest::newRow("tiny region") << region(QRectF(0, 0, 0.4, 0.4)) << 2 << 2
                                     << std::optional<QRectF>(QRectF(0, 0, 0.4, 0.4))
                                     << "2x2px @30fps, scale 2.0, sourceRect {{0, 0}, {0.4, 0.4}}";
        QTest::newRow("one point per pixel")
            << region(QRectF(0, 0, 300, 200), 1) << 300 << 200
            << std::optional<QRectF>(QRectF(0, 0, 300, 200))
            << "300x200px @30fps, scale 1.0, sourceRect {{0, 0}, {300, 200}}";
    }
    void recordsTheTargetAtItsEvenPixelSize() {
        QFETCH(RecordingTarget, target);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(std::optional<QRectF>, sourceRect);
        QFETCH(QString, logged);
        auto engine = make();
        engine->start(target);
        const MovieVideoSettings video = writer().input(Kind::video)->videoSettings;
        QCOMPARE(video.width, width);
        QCOMPARE(video.height, height);
        QCOMPARE(video.fps, 30);
        QCOMPARE(video.maxKeyFrameInterval, 60);
        const ScreenStreamConfiguration& configuration = stream()->configuration();
        QCOMPARE(configuration.source.displayID, mainDisplay);
        QCOMPARE(configuration.source.windowID, std::nullopt);
        QCOMPARE(configuration.source.sourceRect, sourceRect);
        QCOMPARE(configuration.fps, 30);
        QVERIFY(configuration.showsCursor);
        QCOMPARE(lines("[Tovra] recording capture: "), QStringList{"[Tovra] recording capture: " + logged});
        // The temporary movie lies in the private folder, named by a new identifier.
        const QFileInfo movie(writer().path);
        QCOMPARE(movie.absolutePath(), QFileInfo(folder()).absoluteFilePath());
        QCOMPARE(movie.suffix(), QStringLiteral("mov"));
        QCOMPARE(QFileInfo(folder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        engine->cancel();
    }

    void theEncoderReadiedForADisplayIsTheOneItsRecordingOpens_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("fps");
        QTest::newRow("retina display at 60") << QRectF(0, 0, 1512, 982) << 2.0 << 60;
        QTest::newRow("odd sides at 30") << QRectF(0, 0, 1279, 719) << 1.0 << 30;
    }
    void theEncoderReadiedForADisplayIsTheOneItsRecordingOpens() {
        QFETCH(QRectF, frame);
        QFETCH(double, scale);
        QFETCH(int, fps);
        displays_ = std::make_unique<FakeCaptureDisplays>();
        displays_->addScreen({mainDisplay, frame, scale, QStringLiteral("main")});
        // What the picker readies: the display's pixels at the recording's rate.
        CaptureEngine::prepareEncoder(*files_, (frame.size() * scale).toSize(), fps);
        auto engine = make(false, false, fps);
        engine->start(RecordingTarget::Display{mainDisplay, scale, std::nullopt, frame});
        QCOMPARE(files_->preparedVideoEncoders.size(), 1);
        const MovieVideoSettings prepared = files_->preparedVideoEncoders.first();
        const MovieVideoSettings opened = writer().input(Kind::video)->videoSettings;
        QCOMPARE(prepared.width, opened.width);
        QCOMPARE(prepared.height, opened.height);
        QCOMPARE(prepared.fps, opened.fps);
        QCOMPARE(prepared.averageBitRate, opened.averageBitRate);
        QCOMPARE(prepared.maxKeyFrameInterval, opened.maxKeyFrameInterval);
        engine->cancel();
    }

    void aWindowIsStreamedAloneInItsRectangle() {
        auto engine = make();
        engine->start(
            RecordingTarget::Window{42, 2, mainDisplay, QRectF(5, 6, 200, 100), QRectF(5, 876, 200, 100)});
        QCOMPARE(stream()->configuration().source.windowID, std::optional<quint32>(42));
        QCOMPARE(stream()->configuration().source.sourceRect, std::optional<QRectF>(QRectF(5, 6, 200, 100)));
        QCOMPARE(writer().input(Kind::video)->videoSettings.width, 400);
        engine->cancel();
    }

    void startFailures_data() {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("expected");
        QTest::newRow("display gone") << 0 << "displayNotFound";
        QTest::newRow("window gone") << 1 << "windowNotFound";
        QTest::newRow("no screen stream here") << 2 << "no X display";
        QTest::newRow("no sound server") << 3
                                         << "no sound server reachable (PulseAudio, or PipeWire with its "
                                            "PulseAudio service): connection refused";
    }
    void startFailures() {
        QFETCH(int, scenario);
        QFETCH(QString, expected);
        auto engine = make(scenario == 3);
        RecordingTarget target = region(QRectF(0, 0, 100, 100));
        if (scenario == 0)
            target = RecordingTarget::Display{99, 2, std::nullopt, QRectF(0, 0, 10, 10)};
        if (scenario == 1)
            streams_->failNextStart(ScreenStreamFailure::windowNotFound);
        if (scenario == 2)
            streams_->failNextStart(ScreenStreamFailure::unavailable, QStringLiteral("no X display"));
        if (scenario == 3)
            audio_->failNextSystemAudio(
                {AudioCaptureFailure::Case::noSoundServer, QStringLiteral("connection refused"), {}});
        QString thrown;
        try {
            engine->start(target);
        } catch (const RecordingError& error) {
            thrown = error.errorCase() == RecordingError::Case::displayNotFound  ? "displayNotFound"
                     : error.errorCase() == RecordingError::Case::windowNotFound ? "windowNotFound"
                                                                                 : "other";
        } catch (const ScreenCaptureError& error) {
            thrown = QString::fromStdString(error.what());
        }
        QCOMPARE(thrown, expected);
        // A missing display or a stream that cannot start is found before the writer opens;
        // otherwise cancel() releases the writer and its file.
        QCOMPARE(files_->writers.size(), scenario == 3 ? 1 : 0);
        engine->cancel();
        QVERIFY(files_->writers.isEmpty());
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
        for (const auto& stream : streams_->started())
            QVERIFY(stream->isStopped());
        for (const auto& capture : audio_->started())
            QVERIFY(capture->isStopped());
    }

    void nothingFromTheStartIsLostWhileTheEncoderOpens() {
        // The encoder takes its time to open, as on a busy machine; start() is called at
        // 100 s. The stream must already run meanwhile, and what it and the sound hand on
        // waits for the writer.
        QSemaphore encoderOpens;
        files_->prepareWriter = [&](FakeMovieFileWriter&) { encoderOpens.acquire(); };
        ownWindows_ = {601};
        auto engine = make(true);
        std::thread starter([&] { engine->start(region(QRectF(0, 0, 100, 100))); });
        const bool streamsBeforeTheEncoderOpens = QTest::qWaitFor(
            [&] { return stream() != nullptr && audio_->lastSystemAudio() != nullptr; }, 3000);
        // Our windows are out of the picture before the first frame waits for the writer.
        const bool oursHiddenBeforeTheEncoderOpens =
            streamsBeforeTheEncoderOpens &&
            QTest::qWaitFor([&] { return stream()->hiddenWindows() == QList<quint32>{601}; }, 3000);
        QList<ScreenFrame> waiting;
        if (streamsBeforeTheEncoderOpens) {
            audio_->lastSystemAudio()->push(audio(100.01));
            for (int i = 0; i < 9; ++i) {
                waiting.append(frame(100.02 + i / 30.0));
                stream()->push(waiting.last());
            }
        }
        encoderOpens.release();
        starter.join();
        QVERIFY(streamsBeforeTheEncoderOpens);
        QVERIFY(oursHiddenBeforeTheEncoderOpens);
        // The frames waiting were copied: the stream's small pool has its slots back at once.
        for (ScreenFrame& handed : waiting)
            QVERIFY(handed.image.isDetached());
        for (int i = 9; i < 12; ++i)
            stream()->push(frame(100.02 + i / 30.0));
        const CaptureEngine::Result result = engine->stop();
        QCOMPARE(result.appendedFrames, 12);
        QCOMPARE(result.droppedFrames, 0);
        const auto& [tracks, sessionStart] = files_->written.last();
        // The movie starts at the call: the first grab shows what was there from then on.
        QCOMPARE(sessionStart, MediaTime::fromSeconds(100.0));
        const QList<double> frameTimes = times(tracks[0].samples);
        QCOMPARE(frameTimes.size(), 12);
        QVERIFY(std::abs(frameTimes[0] - 100.0) < 1e-6);
        for (int i = 1; i < 12; ++i)
            QVERIFY2(std::abs(frameTimes[i] - (100.02 + i / 30.0)) < 1e-6, qPrintable(QString::number(i)));
        QVERIFY(std::abs(result.duration - (0.02 + 11 / 30.0)) < 1e-6);
        // The sound heard while the encoder opened is in its place, 10 ms in.
        qint64 silent = 0, heard = 0;
        for (const MovieSample& sample : tracks[1].samples)
            for (float value : sample.audio)
                (value != 0 ? heard : silent) += 1;
        QCOMPARE(heard, 480 * 2);
        QCOMPARE(silent, 480 * 2);
    }

    // The writer opens late, then takes long over the first frame it was left (as on a busy
    // machine). The stream goes on meanwhile with its small pool of frames, reusing a frame
    // once nobody holds it: none of its ticks finds the pool empty, and every frame taken
    // reaches the movie in order.
    void theStreamKeepsTakingFramesWhileTheBacklogDrains() {
        QSemaphore encoderOpens, encoderBusy, encoderGoesOn;
        std::atomic<int> encoded{0};
        files_->prepareWriter = [&](FakeMovieFileWriter& writer) {
            encoderOpens.acquire();
            writer.encodeVideo = [&](const MovieSample&) {
                if (encoded++ == 0) {
                    encoderBusy.release();
                    encoderGoesOn.acquire();
                }
            };
        };
        auto engine = make();
        std::thread starter([&] { engine->start(region(QRectF(0, 0, 100, 100))); });
        const bool streaming = QTest::qWaitFor([&] { return stream() != nullptr; }, 3000);
        QList<QImage> pool;
        for (int i = 0; i < ScreenStream::poolSize; ++i)
            pool.append(frame(0).image);
        double time = 100.0;
        const auto tick = [&] {
            time += 1 / 30.0;
            for (QImage& slot : pool)
                if (slot.isDetached()) {
                    stream()->push({slot, time, true});
                    return;
                }
            stream()->skipTick();
        };
        if (streaming)
            for (int i = 0; i < 9; ++i)
                tick();
        encoderOpens.release();
        encoderBusy.acquire();
        // The first frame held is being encoded; the stream ticks on.
        for (int i = 0; i < 3 * ScreenStream::poolSize; ++i)
            tick();
        encoderGoesOn.release();
        starter.join();
        QVERIFY(streaming);
        const CaptureEngine::Result result = engine->stop();
        QCOMPARE(stream()->statistics().skippedWithoutFreeFrame, 0);
        const int taken = 9 + 3 * ScreenStream::poolSize;
        QCOMPARE(result.appendedFrames, taken);
        QCOMPARE(result.droppedFrames, 0);
        const QList<double> frameTimes = times(files_->written.last().first[0].samples);
        QCOMPARE(frameTimes.size(), taken);
        for (int i = 1; i < taken; ++i)
            QVERIFY2(std::abs(frameTimes[i] - (100.0 + (i + 1) / 30.0)) < 1e-6,
                     qPrintable(QString::number(i)));
    }

    void soundTracksFollowWhatIsWantedAndThere_data() {
        QTest::addColumn<bool>("systemAudio");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("microphonePresent");
        QTest::addColumn<int>("audioTracks");
        QTest::addColumn<QStringList>("captured");
        // Why the wanted microphone is left out, as the owner hears and the log says; empty: it is not.
        using Missing = std::optional<AudioCaptureFailure>;
        QTest::addColumn<Missing>("missing");
        QTest::newRow("neither") << false << false << true << 0 << QStringList{} << Missing();
        QTest::newRow("system audio")
            << true << false << true << 1 << QStringList{"@DEFAULT_MONITOR@"} << Missing();
        QTest::newRow("microphone") << false << true << true << 1 << QStringList{"fake_microphone"}
                                    << Missing();
        QTest::newRow("both") << true << true << true << 2
                              << QStringList{"@DEFAULT_MONITOR@", "fake_microphone"} << Missing();
        QTest::newRow("microphone wanted, none there")
            << false << true << false << 0 << QStringList{}
            << Missing(AudioCaptureFailure{AudioCaptureFailure::Case::noSoundServer, {}, {}});
        QTest::newRow("microphone wanted, it will not open")
            << true << true << true << 2 << QStringList{"@DEFAULT_MONITOR@"}
            << Missing(AudioCaptureFailure{AudioCaptureFailure::Case::recordingRefused,
                                           QStringLiteral("device busy"), QStringLiteral("fake_microphone")});
    }
    void soundTracksFollowWhatIsWantedAndThere() {
        QFETCH(bool, systemAudio);
        QFETCH(bool, microphone);
        QFETCH(bool, microphonePresent);
        QFETCH(int, audioTracks);
        QFETCH(QStringList, captured);
        QFETCH(std::optional<AudioCaptureFailure>, missing);
        if (!microphonePresent) {
            audio_->setMicrophones({}, std::nullopt);
            audio_->setMissingMicrophone(*missing);
        } else if (missing) {
            audio_->failNextMicrophone(*missing);
        }
        auto engine = make(systemAudio, microphone);
        engine->start(region(QRectF(0, 0, 100, 100)));
        QCOMPARE(engine->missingMicrophone(), missing);
        QCOMPARE(lines("[Tovra] recording microphone"),
                 !missing ? QStringList{}
                          : QStringList{"[Tovra] recording microphone unavailable: " + missing->logText()});
        int tracks = 0;
        for (const auto& input : writer().inputs)
            tracks += input->kind == Kind::audio;
        QCOMPARE(tracks, audioTracks);
        QStringList names;
        for (const auto& capture : audio_->started())
            names.append(capture->sourceName());
        QCOMPARE(names, captured);
        engine->cancel();
        for (const auto& capture : audio_->started())
            QVERIFY(capture->isStopped());
    }

    void pausedSamplesNeverReachTheWriter() {
        // The recording starts with its first frame.
        clock_ = 10.0;
        auto engine = make(true, true);
        engine->start(region(QRectF(0, 0, 100, 100)));
        const auto screen = stream();
        const auto system = audio_->lastSystemAudio();
        const auto mic = audio_->lastMicrophone();
        screen->push(frame(10.0));
        system->push(audio(10.0));
        mic->push(audio(10.0));
        screen->push(frame(10.1));
        // Neither written nor counted as dropped.
        screen->push(frame(10.15, false));
        engine->pause();
        screen->push(frame(10.2));
        system->push(audio(10.2));
        mic->push(audio(10.2));
        engine->resume();
        const QString path = writer().path;
        screen->push(frame(12.0));
        system->push(audio(12.0));
        const CaptureEngine::Result result = engine->stop();
        QCOMPARE(result.appendedFrames, 3);
        QCOMPARE(result.droppedFrames, 0);
        QCOMPARE(result.url, QUrl::fromLocalFile(path));
        const auto& tracks = files_->written.last().first;
        // The frame after the pause follows the last one before it by one frame interval.
        const QList<double> frameTimes = times(tracks[0].samples);
        QCOMPARE(frameTimes.size(), 3);
        QVERIFY(std::abs(frameTimes[0] - 10.0) < 1e-6);
        QVERIFY(std::abs(frameTimes[1] - 10.1) < 1e-6);
        QVERIFY(std::abs(frameTimes[2] - (10.1 + 1.0 / 30)) < 1e-6);
        QVERIFY(std::abs(result.duration - (0.1 + 1.0 / 30)) < 1e-6);
        // Audio heard while paused is not in the movie: both tracks hold only the sound
        // from before the pause and, for system audio, after it.
        qint64 systemFrames = 0, micFrames = 0;
        for (const MovieSample& sample : tracks[1].samples)
            for (float value : sample.audio)
                systemFrames += value != 0;
        for (const MovieSample& sample : tracks[2].samples)
            for (float value : sample.audio)
                micFrames += value != 0;
        QCOMPARE(systemFrames, 2 * 480 * 2);
        QCOMPARE(micFrames, 480 * 2);
    }

    void stopClosesTheMovieOnce() {
        clock_ = 20;
        auto engine = make();
        engine->start(region(QRectF(0, 0, 100, 100)));
        const auto screen = stream();
        for (int i = 0; i < 4; ++i)
            screen->push(frame(20 + i / 30.0));
        const CaptureEngine::Result result = engine->stop();
        QCOMPARE(result.appendedFrames, 4);
        QVERIFY(std::abs(result.duration - 0.1) < 1e-6);
        QVERIFY(QFileInfo::exists(result.url.toLocalFile()));
        QVERIFY(files_->written.last().first[0].finished);
        QVERIFY(screen->isStopped());
        QCOMPARE(lines("[Tovra] recording finished: "),
                 QStringList{"[Tovra] recording finished: 4 frames, 0 dropped, 0.1s"});
        // Frames after the stop go nowhere, and a second stop has no movie to close.
        screen->push(frame(30));
        QVERIFY_THROWS_EXCEPTION(RecordingError, engine->stop());
        try {
            engine->stop();
        } catch (const RecordingError& error) {
            QCOMPARE(error.errorCase(), RecordingError::Case::noFramesCaptured);
        }
    }

    // Copies readied ahead take the frames, and are all back once the engine goes.
    void framesGoIntoTheReservedCopiesAndBack() {
        frameCopies_ = std::make_shared<FrameCopyReserve>();
        frameCopies_->prepare(QSize(16, 16));
        const int readied = FrameCopyReserve::copiesFor(QSize(16, 16));
        QTRY_COMPARE(frameCopies_->available(), readied);
        auto engine = make();
        engine->start(region(QRectF(0, 0, 4, 4)));
        for (int i = 0; i < 3; ++i)
            stream()->push(frame(100 + i / 30.0));
        QCOMPARE(engine->stop().appendedFrames, 3);
        // The engine keeps the copies written for its next frames until it goes.
        QVERIFY(frameCopies_->lent() >= 1);
        engine.reset();
        QCOMPARE(frameCopies_->lent(), 0);
        QCOMPARE(frameCopies_->available(), readied);
    }

    void stopWithoutFramesLeavesNoMovie() {
        auto engine = make();
        engine->start(region(QRectF(0, 0, 100, 100)));
        QVERIFY_THROWS_EXCEPTION(RecordingError, engine->stop());
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    }

    void cancelDeletesTheMovie() {
        auto engine = make(true);
        engine->start(region(QRectF(0, 0, 100, 100)));
        stream()->push(frame(1));
        engine->cancel();
        QVERIFY(stream()->isStopped());
        QVERIFY(audio_->lastSystemAudio()->isStopped());
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
        QVERIFY_THROWS_EXCEPTION(RecordingError, engine->stop());
    }

    void levelReportsAreThrottledAndCarryThePeak() {
        // Each buffer reads the clock once, on the sample queue: the readings are scripted.
        // Both sources feed one meter; what comes between reports is kept as its highest.
        const QList<std::tuple<int, bool, float>> script = {{0, true, 0.2f},  {1, false, 0.9f},
                                                            {3, true, 0.3f},  {4, true, 0.1f},
                                                            {6, false, 0.4f}, {20, true, 0.5f}};
        std::atomic<int> reading = 0;
        clockReadings_.clear();
        for (const auto& [sixtyFourths, fromSystem, value] : script)
            clockReadings_.append(100 + sixtyFourths / 64.0);
        clock_ = 1;
        auto engine = make(true, true);
        QList<float> reports;
        engine->onAudioLevel = [&](float level) { reports.append(level); };
        engine->start(region(QRectF(0, 0, 100, 100)));
        readScriptedClock_ = &reading;
        stream()->push(frame(1));
        const auto system = audio_->lastSystemAudio();
        const auto mic = audio_->lastMicrophone();
        for (const auto& [sixtyFourths, fromSystem, value] : script)
            (fromSystem ? system : mic)->push(audio(1 + sixtyFourths / 64.0, value));
        engine->stop();
        readScriptedClock_ = nullptr;
        QCOMPARE(reading.load(), script.size());
        // At 0, at 4/64 (the first reading 50 ms or more later) and at 20/64.
        QCOMPARE(reports, (QList<float>{0.2f, 0.9f, 0.5f}));
    }

    void aStreamThatDiesTellsTheOwnerOnTheMainThread() {
        auto engine = make();
        QStringList errors;
        engine->onRuntimeError = [&](const QString& reason) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            errors.append(reason);
        };
        engine->start(region(QRectF(0, 0, 100, 100)));
        std::thread([record = stream()] {
            record->breakDown(QStringLiteral("display connection broke"));
        }).join();
        QVERIFY(errors.isEmpty());
        QTRY_COMPARE(errors, QStringList{"display connection broke"});
        engine->cancel();

        // Nobody is told once the engine is gone.
        auto gone = make();
        bool told = false;
        gone->onRuntimeError = [&](const QString&) { told = true; };
        gone->start(region(QRectF(0, 0, 100, 100)));
        stream()->breakDown(QStringLiteral("late"));
        gone->cancel();
        gone.reset();
        QCoreApplication::processEvents();
        QVERIFY(!told);
    }

    void aSoundCaptureThatEndsLeavesTheRecordingRunning() {
        auto engine = make(true);
        bool told = false;
        engine->onRuntimeError = [&](const QString&) { told = true; };
        engine->start(region(QRectF(0, 0, 100, 100)));
        stream()->push(frame(1));
        audio_->lastSystemAudio()->breakDown(
            {AudioCaptureFailure::Case::serverWentAway, QStringLiteral("Connection terminated"), {}});
        stream()->push(frame(1.1));
        QCoreApplication::processEvents();
        QVERIFY(!told);
        QCOMPARE(lines("[Tovra] recording system audio"),
                 QStringList{
                     "[Tovra] recording system audio ended: the sound server went: Connection terminated"});
        QCOMPARE(engine->stop().appendedFrames, 2);
    }

    void movesCoalesceToOnePerTick() {
        auto engine = make();
        // Before the stream runs nothing is kept.
        engine->updateSourceRect(QRectF(1, 1, 10, 10));
        engine->start(region(QRectF(0, 0, 100, 100)));
        const auto screen = stream();
        QVERIFY(screen->sourceRects().isEmpty());
        engine->updateSourceRect(QRectF(10, 0, 100, 100));
        engine->updateSourceRect(QRectF(20, 0, 100, 100));
        engine->updateSourceRect(QRectF(30, 0, 100, 100));
        QCOMPARE(screen->sourceRects(), QList<QRectF>{QRectF(10, 0, 100, 100)});
        // The stream's next tick has taken the first: only the newest follows.
        screen->push(frame(1));
        QTRY_COMPARE(screen->sourceRects(),
                     (QList<QRectF>{QRectF(10, 0, 100, 100), QRectF(30, 0, 100, 100)}));
        screen->push(frame(2));
        QCoreApplication::processEvents();
        QCOMPARE(screen->sourceRects().size(), 2);
        engine->updateSourceRect(QRectF(40, 0, 100, 100));
        QCOMPARE(screen->sourceRects().size(), 3);
        engine->cancel();
        engine->updateSourceRect(QRectF(50, 0, 100, 100));
        QCOMPARE(screen->sourceRects().size(), 3);
    }

    void admittedWindowsAreLetIn() {
        ownWindows_ = {501, 502, 503, 504};
        windows_->setWindowList({{501, 25, 1, 1, QRectF()}, {502, 25, 1, 1, QRectF()}});
        auto engine = make();
        // Nothing runs yet: nothing is read.
        bool done = false;
        engine->includeOwnWindows({501}, [&] { done = true; });
        QVERIFY(done);
        engine->start(region(QRectF(0, 0, 100, 100)));
        const auto screen = stream();
        // Every window of ours stays out of a display's picture.
        QTRY_COMPARE(screen->hiddenWindows(), (QList<quint32>{501, 502, 503, 504}));
        const int reads = windows_->listReads();
        done = false;
        engine->includeOwnWindows({}, [&] { done = true; });
        QVERIFY(done);
        QCOMPARE(windows_->listReads(), reads);

        // Two of three listed: one more reading after a short wait, whatever it finds.
        done = false;
        engine->includeOwnWindows({501, 502, 503}, [&] { done = true; });
        QCOMPARE(windows_->listReads(), reads + 1);
        scheduler_->advance(0.1);
        QVERIFY(!done);
        scheduler_->advance(0.03);
        QVERIFY(done);
        QCOMPARE(windows_->listReads(), reads + 2);
        QCOMPARE(screen->hiddenWindows(), QList<quint32>{504});
        QCOMPARE(lines("[Tovra] recording filter"),
                 QStringList{"[Tovra] recording filter now admits 2/3 overlay windows"});
        // Windows of ours shown later are left out too once the owner says so.
        ownWindows_.append(505);
        engine->refreshOwnWindows();
        QCOMPARE(screen->hiddenWindows(), (QList<quint32>{504, 505}));
        engine->cancel();
    }

    void aWindowsPictureAdmitsOverlaysBesideIt() {
        ownWindows_ = {501};
        windows_->setWindowList({{501, 25, 1, 1, QRectF()}});
        auto engine = make();
        engine->start(
            RecordingTarget::Window{42, 1, mainDisplay, QRectF(0, 0, 50, 50), QRectF(0, 932, 50, 50)});
        bool done = false;
        engine->includeOwnWindows({501}, [&] { done = true; });
        QVERIFY(done);
        QCOMPARE(stream()->admittedWindows(), QList<quint32>{501});
        QVERIFY(stream()->hiddenWindows().isEmpty());
        engine->cancel();
    }
};

QTEST_GUILESS_MAIN(TestRecordingCaptureEngine)
#include "tst_recording_CaptureEngine.moc"
