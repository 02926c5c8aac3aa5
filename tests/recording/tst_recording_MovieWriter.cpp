// The movie writer's own logic over scripted movie files: settings, session start,
// retiming across pauses, sample-continuous audio, counters and the ends of a recording.
#include "platform/fake/FakeMovieFiles.h"
#include "recording/engine/MovieWriter.h"
#include "recording/engine/RecordingError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using Kind = FakeMovieSampleInput::Kind;

namespace {

ScreenFrame frame(double time) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return {image, time, true};
}

// `frames` sample frames of 48 kHz stereo heard at `time`.
TimedAudioBuffer audio(double time, int frames = 480, float value = 0.5f) {
    TimedAudioBuffer buffer;
    buffer.time = time;
    buffer.samples.assign(size_t(frames) * 2, value);
    return buffer;
}

QList<double> times(const QList<MovieSample>& samples) {
    QList<double> result;
    for (const MovieSample& sample : samples)
        result.append(sample.time.seconds());
    return result;
}

qint64 audioFrames(const QList<MovieSample>& samples) {
    qint64 frames = 0;
    for (const MovieSample& sample : samples)
        frames += sample.audioFrameCount();
    return frames;
}

// The time `frames` 48 kHz sample frames after `start` seconds.
MediaTime afterStart(qint64 frames, double start = 100) {
    return MediaTime::fromSeconds(start) + MediaTime{frames, 48000};
}

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

} // namespace

class TestRecordingMovieWriter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void createsTheTracksItIsAskedFor_data();
    void createsTheTracksItIsAskedFor();
    void setupFailures();
    void firstFrameStartsTheSession();
    void withoutPausesSamplesKeepTheirTimes();
    void pauseShiftsVideoAndAudioAlike();
    void audioHeardBeforeTheFirstFrameAfterAResumeWaitsForIt();
    void audioStaysSampleContinuous();
    void refusedAndIncompleteFrames();
    void finishClosesTheMovie();
    void finishWithoutFramesLeavesNoFile();
    void failedFinishCarriesTheWritersError();
    void cancelLeavesNoFile();

private:
    std::unique_ptr<MovieWriter> make(bool systemAudio = true, bool microphone = true, int fps = 30);
    FakeMovieFileWriter& fake() { return *files_.writers.last(); }
    FakeMovieSampleInput& video() { return *fake().input(Kind::video); }
    FakeMovieSampleInput& systemAudio() { return *fake().input(Kind::audio, 0); }

    QTemporaryDir dir_;
    QString path_;
    FakeMovieFiles files_;
};

void TestRecordingMovieWriter::init() {
    files_ = FakeMovieFiles();
    path_ = dir_.filePath("movie.mov");
    QFile::remove(path_);
}

std::unique_ptr<MovieWriter> TestRecordingMovieWriter::make(bool systemAudio, bool microphone, int fps) {
    return std::make_unique<MovieWriter>(files_, path_, 1920, 1080, fps, 12441600, systemAudio, microphone);
}

void TestRecordingMovieWriter::createsTheTracksItIsAskedFor_data() {
    QTest::addColumn<bool>("systemAudio");
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<int>("audioTracks");
    QTest::newRow("video only") << false << false << 0;
    QTest::newRow("system audio") << true << false << 1;
    QTest::newRow("microphone") << false << true << 1;
    QTest::newRow("both") << true << true << 2;
}

void TestRecordingMovieWriter::createsTheTracksItIsAskedFor() {
    QFETCH(bool, systemAudio);
    QFETCH(bool, microphone);
    QFETCH(int, audioTracks);
    const auto writer = make(systemAudio, microphone);
    QCOMPARE(files_.lastContainer, MovieContainer::quickTime);
    QCOMPARE(files_.lastFragmentSeconds, 1.0);
    QCOMPARE(fake().status(), MovieFileWriter::Status::writing);
    const MovieVideoSettings& settings = video().videoSettings;
    QCOMPARE(settings.width, 1920);
    QCOMPARE(settings.height, 1080);
    QCOMPARE(settings.fps, 30);
    QCOMPARE(settings.averageBitRate, 12441600.0);
    QCOMPARE(settings.maxKeyFrameInterval, 60);
    QVERIFY(settings.realTime);
    int audioInputs = 0;
    for (const auto& input : fake().inputs)
        if (input->kind == Kind::audio) {
            ++audioInputs;
            QCOMPARE(input->audioSettings.sampleRate, 48000);
            QCOMPARE(input->audioSettings.channels, 2);
            QCOMPARE(input->audioSettings.bitRate, 128000);
            QVERIFY(input->audioSettings.realTime);
        }
    QCOMPARE(audioInputs, audioTracks);
    QCOMPARE(writer->hasSystemAudioTrack(), systemAudio);
    QCOMPARE(writer->hasMicrophoneTrack(), microphone);
    // Audio for an absent track does nothing.
    writer->append(frame(1));
    writer->appendMicrophone(audio(1));
    writer->appendSystemAudio(audio(1));
    QCOMPARE(audioInputs == 0, fake().inputs.size() == 1);
}

void TestRecordingMovieWriter::setupFailures() {
    files_.prepareWriter = [](FakeMovieFileWriter& writer) { writer.refuseVideoInput = true; };
    try {
        make();
        QFAIL("a refused video input was accepted");
    } catch (const RecordingError& error) {
        QCOMPARE(error.errorCase(), RecordingError::Case::writerSetupFailed);
    }
    QVERIFY(!QFile::exists(path_));

    files_.prepareWriter = [](FakeMovieFileWriter& writer) {
        writer.startFails = true;
        writer.failureText = "no space";
    };
    try {
        make();
        QFAIL("a writer that did not start was accepted");
    } catch (const RecordingError& error) {
        QCOMPARE(error, RecordingError::writerFailed(QString("no space")));
    }

    // A refused audio input only leaves its track out.
    files_.prepareWriter = [](FakeMovieFileWriter& writer) { writer.refuseAudioInputs = true; };
    QVERIFY(!make()->hasSystemAudioTrack());

    // The library's own refusal passes unchanged.
    files_.makeWriterFails = "read-only folder";
    QVERIFY_THROWS_EXCEPTION(MovieFileError, make());
}

void TestRecordingMovieWriter::firstFrameStartsTheSession() {
    const auto writer = make();
    writer->appendSystemAudio(audio(99.0));
    QVERIFY(!fake().sessionStart);
    writer->append(frame(100));
    QCOMPARE(fake().sessionStart->seconds(), 100.0);
    writer->appendSystemAudio(audio(99.5));
    writer->appendSystemAudio(audio(100.0));
    QCOMPARE(times(systemAudio().appended), QList<double>{100.0});
}

void TestRecordingMovieWriter::withoutPausesSamplesKeepTheirTimes() {
    const auto writer = make();
    const QList<double> stamps{100.0, 100.034, 100.066, 100.1};
    for (double stamp : stamps)
        writer->append(frame(stamp));
    QCOMPARE(times(video().appended), stamps);
    QCOMPARE(writer->appendedFrames(), qint64(4));
    QCOMPARE(writer->droppedFrames(), qint64(0));
    QVERIFY(near(writer->capturedDuration(), 0.1));
}

void TestRecordingMovieWriter::pauseShiftsVideoAndAudioAlike() {
    const auto writer = make();
    writer->append(frame(10.0));
    writer->appendSystemAudio(audio(10.0));
    writer->markResumeBoundary();
    writer->append(frame(25.0));
    writer->appendSystemAudio(audio(25.2));
    // Shifted before the first frame: discarded.
    writer->appendMicrophone(audio(11.0));
    const double offset = 15.0 - 1.0 / 30;
    QCOMPARE(video().appended.size(), 2);
    QVERIFY(near(video().appended[1].time.seconds(), 10.0 + 1.0 / 30));
    QVERIFY(near(systemAudio().appended.last().time.seconds(), 25.2 - offset));
    QVERIFY(fake().input(Kind::audio, 1)->appended.isEmpty());
    QVERIFY(near(writer->capturedDuration(), 1.0 / 30));
}

void TestRecordingMovieWriter::audioHeardBeforeTheFirstFrameAfterAResumeWaitsForIt() {
    const auto writer = make();
    writer->append(frame(10.0));
    writer->appendSystemAudio(audio(10.0));
    writer->markResumeBoundary();
    // Heard after the resume, before its first frame: with the old offset it would land
    // fifteen seconds late.
    writer->appendSystemAudio(audio(24.99));
    QCOMPARE(systemAudio().appended.size(), 1);
    writer->append(frame(25.0));
    // Shifted by the new offset it lands within the slack of the audio before the pause,
    // so it follows on from it.
    QCOMPARE(systemAudio().appended.size(), 2);
    QCOMPARE(systemAudio().appended[1].time, afterStart(480, 10));
}

void TestRecordingMovieWriter::audioStaysSampleContinuous() {
    const auto writer = make();
    writer->append(frame(100.0));
    // The first buffer 5 ms after the start: silence before it keeps it in place.
    writer->appendSystemAudio(audio(100.005));
    // Clock jitter within the slack: written straight after.
    writer->appendSystemAudio(audio(100.0153));
    writer->appendSystemAudio(audio(100.0247));
    const QList<MovieSample>& samples = systemAudio().appended;
    QCOMPARE(samples.size(), 4);
    QCOMPARE(samples[0].audioFrameCount(), qsizetype(240));
    QCOMPARE(samples[0].audio.front(), 0.0f);
    QCOMPARE(samples[1].time, afterStart(240));
    QCOMPARE(samples[2].time, afterStart(720));
    QCOMPARE(samples[3].time, afterStart(1200));
    QCOMPARE(audioFrames(samples), qint64(1680));

    // A dropout: the gap is filled with silence, and the track goes on where it belongs.
    writer->appendSystemAudio(audio(100.2));
    QCOMPARE(audioFrames(samples), qint64(0.2 * 48000 + 480));
    QCOMPARE(samples.last().time, MediaTime::fromSeconds(100.2));

    // Audio that overlaps what is written loses its head.
    writer->appendSystemAudio(audio(100.1));
    QCOMPARE(audioFrames(samples), qint64(0.2 * 48000 + 480));
    writer->appendSystemAudio(audio(100.15, 4800));
    QCOMPARE(samples.last().audioFrameCount(), qsizetype(4800 - 0.06 * 48000));
    QCOMPARE(audioFrames(samples), qint64(0.25 * 48000));
}

void TestRecordingMovieWriter::refusedAndIncompleteFrames() {
    const auto writer = make();
    writer->append(frame(1.0));
    writer->append({QImage(), 1.02, false});
    QCOMPARE(writer->droppedFrames(), qint64(0));
    video().ready = false;
    QVERIFY(!writer->isReadyForMoreVideo());
    writer->append(frame(1.034));
    video().ready = true;
    writer->append(frame(1.067));
    QCOMPARE(times(video().appended), (QList<double>{1.0, 1.067}));
    QCOMPARE(writer->appendedFrames(), qint64(2));
    QCOMPARE(writer->droppedFrames(), qint64(1));
    video().refuseAfter = 2;
    writer->append(frame(1.1));
    QCOMPARE(writer->droppedFrames(), qint64(2));
    // A stamp that is no time at all cannot be placed.
    writer->append(frame(std::nan("")));
    QCOMPARE(writer->droppedFrames(), qint64(3));
    QVERIFY(near(writer->capturedDuration(), 0.067));
}

void TestRecordingMovieWriter::finishClosesTheMovie() {
    const auto writer = make();
    writer->append(frame(1.0));
    writer->finish();
    QCOMPARE(fake().status(), MovieFileWriter::Status::completed);
    for (const auto& input : fake().inputs)
        QVERIFY(input->finished);
    QVERIFY(QFile::exists(path_));
    QCOMPARE(writer->outputPath(), path_);
}

void TestRecordingMovieWriter::finishWithoutFramesLeavesNoFile() {
    const auto writer = make();
    writer->appendSystemAudio(audio(1.0));
    QVERIFY(QFile::exists(path_));
    QVERIFY_THROWS_EXCEPTION(RecordingError, writer->finish());
    QVERIFY(!QFile::exists(path_));
    QCOMPARE(fake().status(), MovieFileWriter::Status::cancelled);

    // A session whose every frame was refused is empty too.
    const auto refused = make();
    video().ready = false;
    refused->append(frame(1.0));
    try {
        refused->finish();
        QFAIL("an empty movie was finished");
    } catch (const RecordingError& error) {
        QCOMPARE(error.errorCase(), RecordingError::Case::noFramesCaptured);
    }
    QVERIFY(!QFile::exists(path_));
}

void TestRecordingMovieWriter::failedFinishCarriesTheWritersError() {
    const auto writer = make();
    writer->append(frame(1.0));
    fake().finishFails = true;
    fake().failureText = "disk full";
    try {
        writer->finish();
        QFAIL("a failed finish went unreported");
    } catch (const RecordingError& error) {
        QCOMPARE(error.errorDescription(), QString("disk full"));
    }
}

void TestRecordingMovieWriter::cancelLeavesNoFile() {
    const auto writer = make();
    writer->append(frame(1.0));
    writer->cancel();
    QCOMPARE(fake().status(), MovieFileWriter::Status::cancelled);
    QVERIFY(!QFile::exists(path_));
}

QTEST_GUILESS_MAIN(TestRecordingMovieWriter)
#include "tst_recording_MovieWriter.moc"
