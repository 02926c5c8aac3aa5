// The sample pump, the audio mixer and the remux over scripted movie files.
#include "platform/DispatchGroup.h"
#include "platform/SerialQueue.h"
#include "platform/fake/FakeMovieFiles.h"
#include "recording/engine/MovieRemuxer.h"
#include "recording/engine/RecordingAudioMixer.h"
#include "recording/engine/RecordingError.h"
#include "recording/engine/SamplePump.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

Q_DECLARE_METATYPE(std::optional<QString>)

using Kind = FakeMovieSampleInput::Kind;

namespace {

std::deque<MovieSample> samples(int count, double step = 0.1) {
    std::deque<MovieSample> list;
    for (int i = 0; i < count; ++i) {
        MovieSample sample;
        sample.time = MediaTime::fromSeconds(i * step);
        list.push_back(sample);
    }
    return list;
}

// A reader with one output of `count` samples, started.
struct Source {
    explicit Source(int count) {
        reader.videoSamples = samples(count);
        output = reader.addVideoPassthroughOutput();
        reader.startReading();
    }
    FakeMovieFileReader reader;
    MovieSampleOutput* output = nullptr;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestRecordingPipeline : public QObject {
    Q_OBJECT

private slots:
    void pumpCopiesUntilTheOutputRunsDry();
    void refusedSampleEndsThePumpAtOnce();
    void pumpWaitsUntilTheInputIsReady();
    void groupNotifiesAfterEveryPump();
    void mixerLeavesMoviesThatNeedNoMix_data();
    void mixerLeavesMoviesThatNeedNoMix();
    void mixerCopiesVideoAndMixedAudio();
    void mixerReportsAFailingReader();
    void remuxOutcomes_data();
    void remuxOutcomes();

private:
    QTemporaryDir dir_;
};

void TestRecordingPipeline::pumpCopiesUntilTheOutputRunsDry() {
    Source source(5);
    FakeMovieSampleInput input(Kind::passthrough);
    SerialQueue queue("test.pump");
    DispatchGroup group;
    SamplePump::start(input, *source.output, source.reader, queue, group);
    group.wait();
    QCOMPARE(input.appended.size(), 5);
    QVERIFY(input.finished);
}

void TestRecordingPipeline::refusedSampleEndsThePumpAtOnce() {
    Source source(5);
    FakeMovieSampleInput input(Kind::passthrough);
    input.refuseAfter = 2;
    SerialQueue queue("test.pump");
    DispatchGroup group;
    std::atomic<int> notified = 0;
    SamplePump::start(input, *source.output, source.reader, queue, group);
    group.notify(queue, [&] { ++notified; });
    group.wait();
    queue.sync([] {});
    QCOMPARE(input.appended.size(), 2);
    QVERIFY(input.finished);
    QCOMPARE(notified.load(), 1);
    // The reader still had samples: the third was taken and refused.
    QCOMPARE(source.reader.outputs[0]->samples.size(), size_t(2));
}

void TestRecordingPipeline::pumpWaitsUntilTheInputIsReady() {
    Source source(3);
    FakeMovieSampleInput input(Kind::passthrough);
    input.ready = false;
    SerialQueue queue("test.pump");
    DispatchGroup group;
    SamplePump::start(input, *source.output, source.reader, queue, group);
    queue.sync([] {});
    QVERIFY(input.appended.isEmpty());
    input.ready = true;
    input.announceReadiness();
    group.wait();
    QCOMPARE(input.appended.size(), 3);
}

void TestRecordingPipeline::groupNotifiesAfterEveryPump() {
    Source first(4);
    Source second(4);
    FakeMovieSampleInput a(Kind::passthrough);
    FakeMovieSampleInput b(Kind::audio);
    b.ready = false;
    SerialQueue queue("test.pump");
    DispatchGroup group;
    std::atomic<bool> notified = false;
    SamplePump::start(a, *first.output, first.reader, queue, group);
    SamplePump::start(b, *second.output, second.reader, queue, group);
    group.notify(queue, [&] { notified = true; });
    queue.sync([] {});
    // The first is done, the second still waits.
    QVERIFY(a.finished);
    QVERIFY(!notified);
    b.ready = true;
    b.announceReadiness();
    group.wait();
    queue.sync([] {});
    QVERIFY(notified);
    QCOMPARE(b.appended.size(), 4);
}

void TestRecordingPipeline::mixerLeavesMoviesThatNeedNoMix_data() {
    QTest::addColumn<int>("audioTracks");
    QTest::addColumn<bool>("video");
    QTest::newRow("no audio") << 0 << true;
    QTest::newRow("one audio track") << 1 << true;
    QTest::newRow("two audio tracks, no video") << 2 << false;
}

void TestRecordingPipeline::mixerLeavesMoviesThatNeedNoMix() {
    QFETCH(int, audioTracks);
    QFETCH(bool, video);
    FakeMovieFiles files;
    files.prepareReader = [&](FakeMovieFileReader& reader) {
        reader.audioTracks = audioTracks;
        reader.videoTrack = video;
    };
    QCOMPARE(RecordingAudioMixer::mixIfNeeded(files, "/tmp/movie.mov", dir_.path()),
             QString("/tmp/movie.mov"));
    QVERIFY(files.writers.isEmpty());
}

void TestRecordingPipeline::mixerCopiesVideoAndMixedAudio() {
    FakeMovieFiles files;
    files.prepareReader = [](FakeMovieFileReader& reader) {
        reader.audioTracks = 2;
        reader.videoStart = MediaTime::fromSeconds(0.5);
        reader.videoSamples = samples(30);
        reader.audioSamples = samples(12);
    };
    QDir folder(dir_.filePath("mix"));
    QVERIFY(folder.mkpath("."));
    const QString movie = dir_.filePath("movie.mov");
    const QString mixed = RecordingAudioMixer::mixIfNeeded(files, movie, folder.path());
    QVERIFY(mixed != movie);
    QCOMPARE(QFileInfo(mixed).dir().absolutePath(), folder.absolutePath());
    QCOMPARE(QFileInfo(mixed).suffix(), QString("mov"));
    QVERIFY(QFile::exists(mixed));
    QCOMPARE(files.lastContainer, MovieContainer::quickTime);
    QCOMPARE(files.lastFragmentSeconds, 0.0);
    // One video track copied sample for sample from the track's start, one mixed audio
    // track; neither is real-time, both finished.
    QCOMPARE(files.written.size(), 1);
    const auto& [tracks, sessionStart] = files.written.first();
    QCOMPARE(sessionStart, MediaTime::fromSeconds(0.5));
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[0].kind, Kind::passthrough);
    QCOMPARE(tracks[0].samples.size(), 30);
    QCOMPARE(tracks[1].kind, Kind::audio);
    QCOMPARE(tracks[1].samples.size(), 12);
    for (const FakeWrittenTrack& track : tracks) {
        QVERIFY(!track.realTime);
        QVERIFY(track.finished);
    }
}

void TestRecordingPipeline::mixerReportsAFailingReader() {
    FakeMovieFiles files;
    files.prepareReader = [](FakeMovieFileReader& reader) {
        reader.audioTracks = 2;
        reader.videoSamples = samples(30);
        reader.audioSamples = samples(12);
        reader.videoFailWhenLeft = 10;
        reader.failureText = "damaged sample";
    };
    try {
        RecordingAudioMixer::mixIfNeeded(files, dir_.filePath("movie.mov"), dir_.path());
        QFAIL("a failing reader went unreported");
    } catch (const RecordingError& error) {
        QCOMPARE(error, RecordingError::writerFailed(QString("damaged sample")));
    }
}

void TestRecordingPipeline::remuxOutcomes_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<int>("errorCase");
    QTest::addColumn<QString>("description");
    using O = MovieRemuxResult::Outcome;
    using C = RecordingError::Case;
    QTest::newRow("completed") << int(O::completed) << std::optional<QString>() << -1 << QString();
    QTest::newRow("no export") << int(O::setupFailed) << std::optional<QString>("no mp4")
                               << int(C::writerSetupFailed) << "no mp4";
    QTest::newRow("failed with text")
        << int(O::failed) << std::optional<QString>("disk full") << int(C::writerFailed) << "disk full";
    QTest::newRow("failed without text")
        << int(O::failed) << std::optional<QString>() << int(C::writerFailed) << "Video writing failed";
}

void TestRecordingPipeline::remuxOutcomes() {
    QFETCH(int, outcome);
    QFETCH(std::optional<QString>, text);
    QFETCH(int, errorCase);
    QFETCH(QString, description);
    FakeMovieFiles files;
    const QString source = dir_.filePath("source.mov");
    const QString destination = dir_.filePath("out.mp4");
    writeFile(source, "movie");
    writeFile(destination, "an older file");
    if (MovieRemuxResult::Outcome(outcome) != MovieRemuxResult::Outcome::completed)
        files.remuxOutcome = MovieRemuxResult{MovieRemuxResult::Outcome(outcome), text};
    try {
        MovieRemuxer::remuxToMP4(files, source, destination);
        QCOMPARE(errorCase, -1);
        QFile file(destination);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("movie"));
    } catch (const RecordingError& error) {
        QCOMPARE(int(error.errorCase()), errorCase);
        QCOMPARE(error.errorDescription(), description);
        // The destination was cleared before the remux began.
        QVERIFY(!QFile::exists(destination));
    }
    QVERIFY(QFile::exists(source));
}

QTEST_GUILESS_MAIN(TestRecordingPipeline)
#include "tst_recording_pipeline.moc"
