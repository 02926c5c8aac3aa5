// The audio writer's clock and counting rules and the capture engine over scripted sound
// captures and movie files: sources granted, refused and failing, buffers re-cut to 1024
// frames, pauses, levels, and the ways a recording ends.
#include "platform/fake/FakeAudioCapture.h"
#include "platform/fake/FakeMovieFiles.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioWriter.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <future>

namespace {

using Kind = FakeMovieSampleInput::Kind;

TimedAudioBuffer buffer(double time, int frames = AudioWriter::framesPerBuffer, int channels = 1,
                        float value = 0.25f) {
    TimedAudioBuffer made;
    made.channels = channels;
    made.time = time;
    made.samples.assign(size_t(frames * channels), value);
    return made;
}

template <typename Body> std::optional<RecordingError::Case> recordingErrorOf(Body&& body) {
    try {
        body();
    } catch (const RecordingError& error) {
        return error.errorCase();
    }
    return std::nullopt;
}

} // namespace

class TestAudioCapture : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString moviePath() const { return dir.filePath("Brenza Audio.mov"); }

private slots:
    void qualityPresets_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("voice") << "voice" << true << 1 << 64000;
        QTest::newRow("standard") << "standard" << true << 1 << 128000;
        QTest::newRow("high") << "high" << true << 2 << 256000;
        QTest::newRow("letter case differs") << "High" << false << 0 << 0;
        QTest::newRow("unknown") << "lossless" << false << 0 << 0;
    }
    void qualityPresets() {
        QFETCH(QString, raw);
        QFETCH(bool, known);
        const auto quality = fromRawValue<AudioRecordingQuality>(raw);
        QCOMPARE(quality.has_value(), known);
        if (!known)
            return;
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        QCOMPARE(writerQuality(*quality), (AudioWriterQuality{channels, bitrate}));
    }

    void writerWithoutSourcesMakesNoFile() {
        FakeMovieFiles files;
        QCOMPARE(recordingErrorOf([&] { AudioWriter(files, moviePath(), {}, false, false); }),
                 RecordingError::Case::writerSetupFailed);
        QVERIFY(!QFile::exists(moviePath()));
        QVERIFY(files.containers.isEmpty());
    }

    void writerThatCannotStartLeavesNoFile() {
        FakeMovieFiles files;
        files.prepareWriter = [](FakeMovieFileWriter& writer) {
            writer.startFails = true;
            writer.failureText = "disk full";
        };
        try {
            AudioWriter(files, moviePath(), {}, true, false);
            QFAIL("started");
        } catch (const RecordingError& error) {
            QCOMPARE(error, RecordingError::writerFailed(QStringLiteral("disk full")));
        }
        QVERIFY(!QFile::exists(moviePath()));
    }

    // 375 buffers of 1024 frames at 48 kHz are 8 s; the movie is a fragmented QuickTime
    // file with the microphone's track first.
    void clockBuffersMeasureTheRecording() {
        FakeMovieFiles files;
        AudioWriter writer(files, moviePath(), AudioWriterQuality::high(), true, true);
        QCOMPARE(files.lastContainer, MovieContainer::quickTime);
        QCOMPARE(files.lastFragmentSeconds, 2.0);
        QVERIFY(writer.needsDownmix());
        for (int i = 0; i < 375; ++i)
            writer.appendMicrophone(buffer(10 + i * 1024 / 48000.0));
        QCOMPARE(writer.appendedPackets(), 375);
        QCOMPARE(writer.capturedDuration(), 8.0);
        FakeMovieFileWriter* fake = files.writers.first();
        QCOMPARE(fake->inputs.size(), size_t(2));
        QCOMPARE(fake->inputs[0]->appended.size(), 375);
        QCOMPARE(fake->inputs[0]->audioSettings.channels, 2);
        QCOMPARE(fake->inputs[0]->audioSettings.bitRate, 256000);
        QCOMPARE(fake->inputs[0]->audioSettings.sampleRate, 48000);
    }

    // The other source waits for the clock's first buffer and is never counted.
    void otherSourceBeforeTheClockIsLost() {
        FakeMovieFiles files;
        AudioWriter writer(files, moviePath(), {}, true, true);
        writer.appendSystemAudio(buffer(1.0));
        writer.appendSystemAudio(buffer(1.1));
        QCOMPARE(writer.droppedPackets(), 0);
        writer.appendMicrophone(buffer(1.2));
        writer.appendSystemAudio(buffer(1.3));
        FakeMovieFileWriter* fake = files.writers.first();
        QCOMPARE(fake->sessionStart, MediaTime::fromSeconds(1.2));
        QCOMPARE(fake->input(Kind::audio, 1)->appended.size(), 1);
        QCOMPARE(writer.appendedPackets(), 1);
    }

    void refusedBuffersAreCountedAsDropped() {
        FakeMovieFiles files;
        AudioWriter writer(files, moviePath(), {}, true, false);
        files.writers.first()->inputs[0]->refuseAfter = 1;
        writer.appendMicrophone(buffer(0));
        writer.appendMicrophone(buffer(0.1));
        files.writers.first()->inputs[0]->ready = false;
        writer.appendMicrophone(buffer(0.2));
        QCOMPARE(writer.appendedPackets(), 1);
        QCOMPARE(writer.droppedPackets(), 2);
    }

    // A microphone that could not be opened beside running system audio hands the clock on.
    void clockFollowsTheSourcesThatStarted() {
        FakeMovieFiles files;
        AudioWriter writer(files, moviePath(), {}, true, true);
        writer.sourcesStarted(false, true);
        QCOMPARE(writer.clock(), AudioWriter::Clock::systemAudio);
        writer.appendSystemAudio(buffer(2.0));
        QCOMPARE(writer.appendedPackets(), 1);
        writer.finish();
        QVERIFY(QFile::exists(moviePath()));
    }

    void finishWithoutClockBuffersDeletesTheFile() {
        FakeMovieFiles files;
        AudioWriter writer(files, moviePath(), {}, true, true);
        writer.appendSystemAudio(buffer(0));
        QVERIFY(QFile::exists(moviePath()));
        QCOMPARE(recordingErrorOf([&] { writer.finish(); }), RecordingError::Case::noAudioCaptured);
        QVERIFY(!QFile::exists(moviePath()));
    }

    void cancelOfAFailedWriterStillDeletes() {
        FakeMovieFiles files;
        AudioWriter writer(files, moviePath(), {}, true, false);
        files.writers.first()->currentStatus = MovieFileWriter::Status::failed;
        writer.cancel();
        QCOMPARE(files.writers.first()->currentStatus, MovieFileWriter::Status::failed);
        QVERIFY(!QFile::exists(moviePath()));
    }

    // Starts that cannot record leave no file and nothing running, and say what failed.
    void engineStartFailures_data() {
        using Failure = std::optional<AudioCaptureFailure>;
        using Case = AudioCaptureFailure::Case;
        QTest::addColumn<bool>("microphonePresent");
        QTest::addColumn<Failure>("microphoneFailure");
        QTest::addColumn<bool>("systemAudio");
        QTest::addColumn<Failure>("systemAudioFailure");
        QTest::addColumn<AudioCaptureFailure>("expected");
        const AudioCaptureFailure noServer{Case::noSoundServer, {}, {}};
        const AudioCaptureFailure refused{Case::noSoundServer, QStringLiteral("Connection refused"), {}};
        const AudioCaptureFailure micRefused{Case::recordingRefused, QStringLiteral("Device busy"),
                                             QStringLiteral("mic")};
        QTest::newRow("no microphone, no system audio")
            << false << Failure() << false << Failure() << noServer;
        QTest::newRow("no microphone, system audio refused")
            << false << Failure() << true << Failure(refused) << refused;
        QTest::newRow("microphone does not open, no system audio")
            << true << Failure(micRefused) << false << Failure() << micRefused;
    }
    void engineStartFailures() {
        QFETCH(bool, microphonePresent);
        QFETCH(std::optional<AudioCaptureFailure>, microphoneFailure);
        QFETCH(bool, systemAudio);
        QFETCH(std::optional<AudioCaptureFailure>, systemAudioFailure);
        QFETCH(AudioCaptureFailure, expected);
        FakeAudioCapture audio;
        FakeMovieFiles files;
        if (!microphonePresent) {
            audio.setMicrophones({}, std::nullopt);
            audio.setMissingMicrophone({AudioCaptureFailure::Case::noSoundServer, {}, {}});
        }
        if (microphoneFailure)
            audio.failNextMicrophone(*microphoneFailure);
        if (systemAudioFailure)
            audio.failNextSystemAudio(*systemAudioFailure);
        AudioCaptureEngine engine({audio, files});
        std::optional<AudioCaptureFailure> failure;
        try {
            engine.start(moviePath(), {}, true, systemAudio, std::nullopt);
        } catch (const AudioCaptureError& error) {
            failure = error.failure();
            // The log reads it in English.
            QCOMPARE(QString::fromUtf8(error.what()), expected.logText());
        }
        QCOMPARE(failure, std::optional(expected));
        QVERIFY(!QFile::exists(moviePath()));
        QVERIFY(audio.started().isEmpty());
        QCOMPARE(recordingErrorOf([&] { engine.stop(); }), RecordingError::Case::noAudioCaptured);
    }

    void microphoneRecordsOnWhenSystemAudioFails() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        audio.failNextSystemAudio(
            {AudioCaptureFailure::Case::recordingRefused, {}, QStringLiteral("@DEFAULT_MONITOR@")});
        AudioCaptureEngine engine({audio, files});
        engine.start(moviePath(), {}, true, true, std::nullopt);
        QCOMPARE(audio.started().size(), 1);
        QVERIFY(audio.lastMicrophone());
        QVERIFY(engine.capturesSystemAudio());
        audio.lastMicrophone()->push(buffer(5, 1024, 2));
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 1024 / 48000.0);
        QCOMPARE(engine.stop(), moviePath());
    }

    // A microphone that is there but cannot be opened: system audio times the recording.
    void systemAudioRecordsWhenTheMicrophoneCannotOpen() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        audio.failNextMicrophone(
            {AudioCaptureFailure::Case::recordingRefused, QStringLiteral("Device busy"), {}});
        AudioCaptureEngine engine({audio, files});
        engine.start(moviePath(), {}, true, true, std::nullopt);
        audio.lastSystemAudio()->push(buffer(5, 2048, 2));
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 2048 / 48000.0);
        QCOMPARE(engine.stop(), moviePath());
        QVERIFY(QFile::exists(moviePath()));
    }

    void microphoneChoice_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::newRow("none") << "<none>"
                              << "default_mic";
        QTest::newRow("empty") << ""
                               << "default_mic";
        QTest::newRow("unknown") << "gone_mic"
                                 << "default_mic";
        QTest::newRow("listed") << "usb_mic"
                                << "usb_mic";
    }
    void microphoneChoice() {
        QFETCH(QString, opened);
        QFETCH(QString, stored);
        const std::optional<QString> storedID =
            stored == "<none>" ? std::nullopt : std::optional<QString>(stored);
        FakeAudioCapture audio;
        FakeMovieFiles files;
        audio.setMicrophones({"default_mic", "usb_mic"}, "default_mic");
        AudioCaptureEngine engine({audio, files});
        engine.start(moviePath(), {}, true, false, storedID);
        QCOMPARE(audio.lastMicrophone()->sourceName(), opened);
        QVERIFY(!audio.lastSystemAudio());
        engine.cancel();
    }

    // Whatever size the server's buffers have, the writer gets 1024 frames at a time in the
    // recording's channel count, stamped on from the first one.
    void buffersAreRecutTo1024Frames() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        AudioCaptureEngine engine({audio, files});
        engine.start(moviePath(), AudioWriterQuality::standard(), true, false, std::nullopt);
        for (int i = 0; i < 10; ++i)
            audio.lastMicrophone()->push(buffer(3 + i * 480 / 48000.0, 480, 2, i % 2 ? 0.5f : -0.5f));
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 4 * 1024 / 48000.0);
        const QList<MovieSample> written = files.writers.first()->inputs[0]->appended;
        QCOMPARE(written.size(), 4);
        for (int i = 0; i < written.size(); ++i) {
            QCOMPARE(written[i].channels, 1);
            QCOMPARE(written[i].audioFrameCount(), 1024);
            QCOMPARE(written[i].time, MediaTime::fromSeconds(3 + i * 1024 / 48000.0));
        }
        // Stereo averaged to mono.
        QCOMPARE(written[0].audio[0], -0.5f);
        QCOMPARE(written[0].audio[480], 0.5f);
        engine.cancel();
    }

    void pausedBuffersAreNeitherWrittenNorReported() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        double clock = 100;
        AudioCaptureEngine engine({audio, files, [&clock] { return clock; }});
        QList<float> levels;
        engine.onAudioLevel = [&levels](float level) { levels.append(level); };
        engine.start(moviePath(), {}, true, false, std::nullopt);
        audio.lastMicrophone()->push(buffer(0, 1024, 2, 0.3f));
        engine.waitForHandedBuffers();
        engine.pause();
        clock += 1;
        audio.lastMicrophone()->push(buffer(1, 1024, 2, 0.9f));
        audio.lastMicrophone()->push(buffer(2, 1024, 2, 0.9f));
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 1024 / 48000.0);
        QCOMPARE(levels, QList<float>{0.3f});
        engine.resume();
        clock += 1;
        audio.lastMicrophone()->push(buffer(3, 1024, 2, 0.6f));
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 2 * 1024 / 48000.0);
        QCOMPARE(levels, (QList<float>{0.3f, 0.6f}));
        engine.cancel();
    }

    // The recording's time is read without waiting for the sample queue: with the queue
    // held up inside a buffer, the reader gets the time of the buffers handled so far.
    void capturedDurationNeverWaitsForTheQueue() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding = false;
        std::atomic<bool> gaveUp = false;
        // The level clock is read on the queue: while held, it keeps the queue there.
        AudioCaptureEngine engine({audio, files, [&] {
                                       if (holding && released.wait_for(std::chrono::seconds(5)) ==
                                                          std::future_status::timeout)
                                           gaveUp = true;
                                       return 0.0;
                                   }});
        engine.onAudioLevel = [](float) {};
        engine.start(moviePath(), {}, true, false, std::nullopt);
        audio.lastMicrophone()->push(buffer(0, 1024, 2, 0.5f));
        engine.waitForHandedBuffers();
        holding = true;
        audio.lastMicrophone()->push(buffer(1, 1024, 2, 0.5f));
        const double seconds = engine.capturedDuration();
        release.set_value();
        QVERIFY(!gaveUp);
        QVERIFY(seconds == 1024 / 48000.0 || seconds == 2 * 1024 / 48000.0);
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 2 * 1024 / 48000.0);
        engine.cancel();
        QCOMPARE(engine.capturedDuration(), 0.0);
    }

    // A source first heard after a pause is placed beside the other, the pause cut out.
    void pausesAreCutFromTheStamps() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        double clock = 10;
        AudioCaptureEngine engine({audio, files, [&clock] { return clock; }});
        engine.start(moviePath(), {}, true, true, std::nullopt);
        audio.lastMicrophone()->push(buffer(10, 1024, 2));
        clock = 10.1;
        engine.pause();
        engine.waitForHandedBuffers();
        clock = 12.1;
        engine.resume();
        audio.lastSystemAudio()->push(buffer(12.2, 1024, 2));
        engine.waitForHandedBuffers();
        const QList<MovieSample> system = files.writers.first()->input(Kind::audio, 1)->appended;
        QCOMPARE(system.size(), 1);
        QCOMPARE(system[0].time.seconds(), 10.2);
        engine.cancel();
    }

    // The first readable buffer reports at once; later ones carry the highest peak since.
    void levelsAreThrottledToTheHighestPeak() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        double clock = 0;
        AudioCaptureEngine engine({audio, files, [&clock] { return clock; }});
        QList<float> levels;
        engine.onAudioLevel = [&levels](float level) { levels.append(level); };
        engine.start(moviePath(), {}, true, true, std::nullopt);
        // Each buffer is handled before the clock moves on.
        audio.lastMicrophone()->push(buffer(0, 256, 2, 0.1f));
        engine.waitForHandedBuffers();
        for (const float peak : {0.2f, 0.7f, 0.4f}) {
            clock += 0.01;
            audio.lastSystemAudio()->push(buffer(clock, 256, 2, peak));
            engine.waitForHandedBuffers();
        }
        engine.waitForHandedBuffers();
        QCOMPARE(engine.capturedDuration(), 0.0);
        QCOMPARE(levels, QList<float>{0.1f});
        clock += 0.03;
        audio.lastMicrophone()->push(buffer(clock, 256, 2, 0.05f));
        engine.waitForHandedBuffers();
        QCOMPARE(levels, (QList<float>{0.1f, 0.7f}));
        engine.cancel();
    }

    void endings() {
        FakeAudioCapture audio;
        FakeMovieFiles files;
        {
            AudioCaptureEngine engine({audio, files});
            engine.start(moviePath(), {}, true, false, std::nullopt);
            audio.lastMicrophone()->push(buffer(0, 1024, 2));
            QCOMPARE(engine.stop(), moviePath());
            QVERIFY(audio.lastMicrophone()->isStopped());
            QVERIFY(QFile::exists(moviePath()));
            QCOMPARE(recordingErrorOf([&] { engine.stop(); }), RecordingError::Case::noAudioCaptured);
        }
        QFile::remove(moviePath());
        {
            AudioCaptureEngine engine({audio, files});
            engine.start(moviePath(), {}, true, false, std::nullopt);
            audio.lastMicrophone()->push(buffer(0, 1024, 2));
            QVERIFY(QFile::exists(moviePath()));
            engine.cancel();
            QVERIFY(!QFile::exists(moviePath()));
            QVERIFY(audio.lastMicrophone()->isStopped());
            engine.cancel();
        }
    }
};

QTEST_GUILESS_MAIN(TestAudioCapture)
#include "tst_audio_capture.moc"
