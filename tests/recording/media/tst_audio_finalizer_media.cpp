// Audio recordings through the real media backend: the writer's temporary movie, then the
// delivered M4A file, a copy of one track or a stereo mix of two, checked with ffprobe and
// by the tones the mix holds; and the files a failed or colliding finalization leaves.
#include "platform/fake/FakeMovieFiles.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "recording/audio/AudioTrackFinalizer.h"
#include "recording/audio/AudioWriter.h"
#include "recording/engine/RecordingError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>

namespace {

QJsonObject probe(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The file's audio decoded to mono float at 48 kHz.
std::vector<float> decoded(const QString& path) {
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    const QByteArray data = process.readAllStandardOutput();
    std::vector<float> samples(size_t(data.size()) / sizeof(float));
    memcpy(samples.data(), data.constData(), samples.size() * sizeof(float));
    return samples;
}

// The strength of one frequency in the samples (Goertzel), per sample.
double strength(const std::vector<float>& samples, double frequency) {
    const double w = 2 * M_PI * frequency / 48000;
    double s1 = 0, s2 = 0;
    for (float sample : samples) {
        const double s0 = sample + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / double(samples.size());
}

TimedAudioBuffer tone(int index, double frequency, int channels) {
    TimedAudioBuffer buffer;
    buffer.channels = channels;
    buffer.time = 50 + index * double(AudioWriter::framesPerBuffer) / AudioWriter::sampleRate;
    buffer.samples.resize(size_t(AudioWriter::framesPerBuffer * channels));
    for (int f = 0; f < AudioWriter::framesPerBuffer; ++f) {
        const double t = double(index * AudioWriter::framesPerBuffer + f) / AudioWriter::sampleRate;
        for (int c = 0; c < channels; ++c)
            buffer.samples[size_t(f * channels + c)] = float(0.4 * std::sin(2 * M_PI * frequency * t));
    }
    return buffer;
}

} // namespace

class TestAudioFinalizerMedia : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    FFmpegMovieFiles files;
    QString cache;
    QString save;

    // A temporary movie of that many seconds as the engine would write it: 440 Hz on the
    // microphone, 1000 Hz as system audio when asked.
    QString record(const QString& name, AudioWriterQuality quality, double seconds, bool systemAudio) {
        const QString path = cache + "/" + name;
        AudioWriter writer(files, path, quality, true, systemAudio);
        const int buffers =
            int(std::lround(seconds * AudioWriter::sampleRate / AudioWriter::framesPerBuffer));
        for (int i = 0; i < buffers; ++i) {
            writer.appendMicrophone(tone(i, 440, quality.channels));
            if (systemAudio)
                writer.appendSystemAudio(tone(i, 1000, quality.channels));
            // The inputs are real-time and drop what they are not ready for: feed them at a
            // live source's pace or slower.
            QThread::msleep(4);
        }
        if (writer.droppedPackets() != 0)
            qWarning() << "dropped" << writer.droppedPackets();
        writer.finish();
        return path;
    }

    static double number(const QJsonValue& value) { return value.toString().toDouble(); }

private slots:
    void init() {
        cache = root.path() + "/cache";
        save = root.path() + "/save";
        QDir(cache).removeRecursively();
        QDir(save).removeRecursively();
        QVERIFY(QDir().mkpath(cache));
        QVERIFY(QDir().mkpath(save));
    }

    // One track is copied: the preset's channels and bit rate come through unchanged.
    void oneTrackIsCopied_data() {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("standard") << 1 << 128000;
        QTest::newRow("high") << 2 << 256000;
    }
    void oneTrackIsCopied() {
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        const QString movie = record("take.mov", {channels, bitrate}, 3, false);
        const QJsonObject recorded = probe(movie);
        QCOMPARE(recorded["streams"].toArray().size(), 1);

        const QString delivered = AudioTrackFinalizer::finalize(files, movie, save, "Brenza Audio.m4a");
        QCOMPARE(delivered, save + "/Brenza Audio.m4a");
        QVERIFY(!QFile::exists(movie));
        QCOMPARE(QDir(save).entryList(QDir::Files | QDir::Hidden), QStringList{"Brenza Audio.m4a"});
        const QJsonObject probed = probe(delivered);
        QCOMPARE(probed["format"]["format_name"].toString().contains("m4a"), true);
        const QJsonArray streams = probed["streams"].toArray();
        QCOMPARE(streams.size(), 1);
        const QJsonObject stream = streams[0].toObject();
        QCOMPARE(stream["codec_name"].toString(), "aac");
        QCOMPARE(stream["sample_rate"].toString(), "48000");
        QCOMPARE(stream["channels"].toInt(), channels);
        QVERIFY2(std::abs(number(stream["bit_rate"]) - bitrate) < bitrate * 0.2,
                 qPrintable(stream["bit_rate"].toString()));
        QVERIFY2(std::abs(number(probed["format"]["duration"]) - 3) < 0.2,
                 qPrintable(probed["format"]["duration"].toString()));
    }

    void twoTracksAreMixedToStereo() {
        const QString movie = record("both.mov", AudioWriterQuality::standard(), 3, true);
        QCOMPARE(probe(movie)["streams"].toArray().size(), 2);
        const QString delivered = AudioTrackFinalizer::finalize(files, movie, save, "Both.m4a");
        QVERIFY(!QFile::exists(movie));
        const QJsonObject probed = probe(delivered);
        const QJsonArray streams = probed["streams"].toArray();
        QCOMPARE(streams.size(), 1);
        const QJsonObject stream = streams[0].toObject();
        QCOMPARE(stream["codec_name"].toString(), "aac");
        QCOMPARE(stream["sample_rate"].toString(), "48000");
        QCOMPARE(stream["channels"].toInt(), 2);
        QVERIFY2(std::abs(number(stream["bit_rate"]) - 192000) < 192000 * 0.2,
                 qPrintable(stream["bit_rate"].toString()));
        QVERIFY(std::abs(number(probed["format"]["duration"]) - 3) < 0.2);
        const std::vector<float> samples = decoded(delivered);
        QVERIFY(samples.size() > 48000);
        const double quiet = strength(samples, 700);
        QVERIFY2(strength(samples, 440) > 20 * quiet, qPrintable(QString::number(strength(samples, 440))));
        QVERIFY2(strength(samples, 1000) > 20 * quiet, qPrintable(QString::number(strength(samples, 1000))));
    }

    // A sound server may hand over seconds at once (a source that renders ahead, a reader
    // catching up): all of it is written, both tracks as long as the burst.
    void burstIsWrittenWhole() {
        const int buffers = 282;
        std::vector<TimedAudioBuffer> microphone, systemAudio;
        for (int i = 0; i < buffers; ++i) {
            microphone.push_back(tone(i, 440, 1));
            systemAudio.push_back(tone(i, 1000, 1));
        }
        const QString path = cache + "/burst.mov";
        AudioWriter writer(files, path, AudioWriterQuality::standard(), true, true);
        for (int i = 0; i < buffers; ++i) {
            writer.appendMicrophone(std::move(microphone[size_t(i)]));
            writer.appendSystemAudio(std::move(systemAudio[size_t(i)]));
        }
        QCOMPARE(writer.droppedPackets(), 0);
        QCOMPARE(writer.appendedPackets(), buffers);
        writer.finish();
        const QJsonArray streams = probe(path)["streams"].toArray();
        QCOMPARE(streams.size(), 2);
        for (const QJsonValue& stream : streams)
            QVERIFY2(std::abs(number(stream["duration"]) - 6.016) < 0.05,
                     qPrintable(stream["duration"].toString()));
    }

    // An earlier file of the same name stays; the new one takes the next free name.
    void takenNameIsNeverReplaced() {
        QFile earlier(save + "/Brenza Audio.m4a");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        const QString movie = record("take.mov", AudioWriterQuality::voice(), 1, false);
        QCOMPARE(AudioTrackFinalizer::finalize(files, movie, save, "Brenza Audio.m4a"),
                 save + "/Brenza Audio (2).m4a");
        QFile kept(save + "/Brenza Audio.m4a");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier"));
    }

    // Failures keep the movie and leave nothing new in the folder.
    void failuresKeepTheMovie_data() {
        QTest::addColumn<int>("audioTracks");
        QTest::addColumn<bool>("finishFails");
        QTest::addColumn<int>("expected");
        QTest::newRow("no audio track") << 0 << false << int(RecordingError::Case::noAudioCaptured);
        QTest::newRow("copy fails") << 1 << true << int(RecordingError::Case::writerFailed);
        QTest::newRow("mix fails") << 2 << true << int(RecordingError::Case::writerFailed);
    }
    void failuresKeepTheMovie() {
        QFETCH(int, audioTracks);
        QFETCH(bool, finishFails);
        QFETCH(int, expected);
        FakeMovieFiles fake;
        fake.prepareReader = [audioTracks](FakeMovieFileReader& reader) {
            reader.audioTracks = audioTracks;
            reader.videoTrack = false;
            MovieSample sample;
            sample.audio.assign(2048, 0.1f);
            reader.audioSamples = {sample, sample};
        };
        fake.prepareWriter = [finishFails](FakeMovieFileWriter& writer) {
            writer.finishFails = finishFails;
            writer.failureText = "disk full";
        };
        // One track is copied file to file.
        if (finishFails)
            fake.remuxOutcome =
                MovieRemuxResult{MovieRemuxResult::Outcome::failed, QStringLiteral("disk full")};
        const QString movie = cache + "/take.mov";
        QFile file(movie);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            AudioTrackFinalizer::finalize(fake, movie, save, "Brenza Audio.m4a");
            QFAIL("finalized");
        } catch (const RecordingError& error) {
            QCOMPARE(int(error.errorCase()), expected);
        }
        QVERIFY(QFile::exists(movie));
        QVERIFY(QDir(save).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // One track is copied file to file into an M4A file, never through a decoding reader;
    // two are mixed into an M4A writer from time zero.
    void passesByTrackCount() {
        for (const int tracks : {1, 2}) {
            FakeMovieFiles fake;
            fake.prepareReader = [tracks](FakeMovieFileReader& reader) {
                reader.audioTracks = tracks;
                reader.videoTrack = false;
                reader.audioSamples = {MovieSample{}};
            };
            const QString movie = cache + "/take.mov";
            QFile(movie).open(QIODevice::WriteOnly);
            const QString written =
                AudioTrackFinalizer::finalize(fake, movie, save, QStringLiteral("t%1.m4a").arg(tracks));
            if (tracks == 1) {
                QCOMPARE(fake.remuxes.size(), 1);
                QCOMPARE(fake.remuxes.first().source, movie);
                QCOMPARE(fake.remuxes.first().container, MovieContainer::appleM4A);
                QVERIFY(fake.containers.isEmpty());
                QVERIFY(QFile::exists(written));
                continue;
            }
            QVERIFY(fake.remuxes.isEmpty());
            QCOMPARE(fake.containers, QList<MovieContainer>{MovieContainer::appleM4A});
            const FakeWrittenTrack& track = fake.written.first().first.first();
            QCOMPARE(track.kind, FakeMovieSampleInput::Kind::audio);
            QCOMPARE(track.samples.size(), 1);
            QVERIFY(!track.realTime);
            QCOMPARE(fake.written.first().second, MediaTime::zero());
        }
    }
};

QTEST_GUILESS_MAIN(TestAudioFinalizerMedia)
#include "tst_audio_finalizer_media.moc"
