// Recordings written, mixed and remuxed through FFmpeg, checked with ffprobe, an
// independent decoder and the files' own packets; a writer killed mid-recording leaves a
// readable movie.
#include "platform/AudioTrackReader.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "recording/engine/MovieRemuxer.h"
#include "recording/engine/MovieWriter.h"
#include "recording/engine/RecordingAudioMixer.h"
#include "recording/engine/RecordingError.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdarg>
#include <mutex>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

constexpr char childVariable[] = "BRENZA_TEST_RECORDING_CHILD";
constexpr int width = 320;
constexpr int height = 240;
constexpr int fps = 30;
constexpr double start = 1000.0;

QJsonObject probe(const QString& path, const QStringList& extra = {}) {
    QProcess process;
    process.start("ffprobe", QStringList{"-v", "error", "-of", "json", "-show_format", "-show_streams"} +
                                 extra + QStringList{path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << "ffprobe" << path << process.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QList<QJsonObject> streamsOf(const QJsonObject& probed, const QString& type) {
    QList<QJsonObject> streams;
    for (const QJsonValue& value : probed["streams"].toArray())
        if (value.toObject()["codec_type"].toString() == type)
            streams.append(value.toObject());
    return streams;
}

// Presentation times of the video packets, and which are key frames.
QList<std::pair<double, bool>> videoPackets(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-select_streams", "v:0", "-show_entries",
                              "packet=pts_time,flags", path});
    process.waitForFinished(120000);
    QList<std::pair<double, bool>> packets;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(process.readAllStandardOutput())["packets"].toArray())
        packets.append({value["pts_time"].toString().toDouble(), value["flags"].toString().startsWith('K')});
    return packets;
}

QImage frameImage(int index) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 7) % 360, 200, 200));
    return image;
}

// A steady screen with a small box moving: no scene cut, so key frames come only at the
// encoder's interval, and fragments only every two seconds.
QImage screenImage(int index) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel((index * 2 + x) % width, 100 + y, qRgb(200, 30, 30));
    return image;
}

TimedAudioBuffer tone(double frequency, qint64 firstFrame, int frames, double time) {
    TimedAudioBuffer buffer;
    buffer.time = time;
    buffer.samples.resize(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float value = float(0.4 * std::sin(2 * M_PI * frequency * double(firstFrame + i) / 48000.0));
        buffer.samples[size_t(i) * 2] = value;
        buffer.samples[size_t(i) * 2 + 1] = value;
    }
    return buffer;
}

// Feeds `seconds` of frames and 10 ms audio buffers (440 Hz system audio, 1000 Hz
// microphone) from `from` on, stamped from `clock`.
void feed(MovieWriter& writer, double clock, double seconds, qint64& frameIndex, qint64& audioFrame) {
    const int frames = int(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) {
        const double frameTime = clock + double(i) / fps;
        for (int wait = 0; wait < 2000 && !writer.isReadyForMoreVideo(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        writer.append(ScreenFrame{frameImage(int(frameIndex++)), frameTime, true});
        // The audio of this frame interval: 1600 sample frames in 10 ms buffers (and a rest).
        for (int done = 0; done < 1600; done += 480) {
            const int count = std::min(480, 1600 - done);
            const double time = frameTime + done / 48000.0;
            writer.appendSystemAudio(tone(440, audioFrame, count, time));
            writer.appendMicrophone(tone(1000, audioFrame, count, time));
            audioFrame += count;
        }
    }
}

// Power of one frequency in mono samples (Goertzel).
double power(const std::vector<float>& samples, double frequency) {
    const double k = 2 * std::cos(2 * M_PI * frequency / 48000.0);
    double s1 = 0, s2 = 0;
    for (const float sample : samples) {
        const double s0 = sample + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / double(samples.size());
}

std::vector<float> decodedLeftChannel(const QString& path) {
    auto reader = AudioTrackReaders::create();
    std::vector<float> left;
    if (!reader->loadAudioTracks(path))
        return left;
    reader->makeReader();
    if (!reader->setOutput(48000, 2) || !reader->startReading(60))
        return left;
    while (auto chunk = reader->copyNextChunk()) {
        const auto* floats = reinterpret_cast<const float*>(chunk->data->constData());
        for (qsizetype i = 0; i + 1 < chunk->data->size() / qsizetype(sizeof(float)); i += 2)
            left.push_back(floats[i]);
    }
    return left;
}

// What FFmpeg warns of while it lives: the muxers' complaints about time stamps.
class FFmpegWarnings {
public:
    FFmpegWarnings() { av_log_set_callback(&FFmpegWarnings::hear); }
    ~FFmpegWarnings() { av_log_set_callback(av_log_default_callback); }
    QStringList lines() const {
        std::lock_guard lock(mutex());
        return heard();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static QStringList& heard() {
        static QStringList lines;
        return lines;
    }
    static void hear(void*, int level, const char* format, va_list arguments) {
        if (level > AV_LOG_WARNING)
            return;
        char line[1024];
        std::vsnprintf(line, sizeof line, format, arguments);
        std::lock_guard lock(mutex());
        heard().append(QString::fromUtf8(line).trimmed());
    }
};

struct Packet {
    qint64 pts = AV_NOPTS_VALUE;
    qint64 dts = AV_NOPTS_VALUE;
    qint64 duration = 0;
};
struct Track {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVRational timeBase{1, 1};
    QList<Packet> packets;
};

// Every packet of every track, in the file's order.
QList<Track> packetsOf(const QString& path) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    QList<Track> tracks;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        for (unsigned i = 0; i < context->nb_streams; ++i)
            tracks.append({context->streams[i]->codecpar->codec_type, context->streams[i]->time_base, {}});
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(context, packet) >= 0) {
            tracks[packet->stream_index].packets.append({packet->pts, packet->dts, packet->duration});
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&context);
    return tracks;
}

// The child of the kill test: records in real time until it is killed.
int recordUntilKilled(const QString& path) {
    FFmpegMovieFiles files;
    MovieWriter writer(files, path, width, height, fps, 3'000'000, false, false);
    const double begin = mediaClockSeconds();
    for (int i = 0; i < 30 * fps; ++i) {
        const double due = begin + double(i) / fps;
        while (mediaClockSeconds() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        writer.append(ScreenFrame{screenImage(i), mediaClockSeconds(), true});
        if (i % 10 == 0) {
            printf("recorded %.3f\n", writer.capturedDuration());
            fflush(stdout);
        }
    }
    return 0;
}

} // namespace

class TestRecordingMovieFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesH264AndTwoAacTracks();
    void pauseIsCutOutOfVideoAndAudio();
    void mixerSumsTheTracksAndCopiesTheVideo();
    void mixerLeavesMoviesWithOneTrack();
    void remuxGivesAnMp4WithItsIndexFirst();
    void remuxOfABrokenMovieLeavesNothing();
    void refusedSetupsSayWhy();
    void filesGoWhileTheEncoderIsReadied();
    void killedWriterLeavesAReadableMovie();
    void unevenFramesKeepEveryStamp_data();
    void unevenFramesKeepEveryStamp();

private:
    QString record(const QString& name, bool pause, bool audio);
    QTemporaryDir dir_;
    FFmpegMovieFiles files_;
    QString twoTrackMovie_;
};

void TestRecordingMovieFiles::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("ffprobe").isEmpty(), "ffprobe (Debian ffmpeg) is needed");
    // Readied as the recording picker readies it: the movie written meanwhile is whole.
    files_.prepareVideoEncoder(MovieWriter::videoSettings(width, height, fps, 3'000'000));
    twoTrackMovie_ = record("two-tracks.mov", false, true);
}

void TestRecordingMovieFiles::filesGoWhileTheEncoderIsReadied() {
    // Gone at once: the encoder being readied is waited for, not left running on its own.
    for (int round = 0; round < 3; ++round) {
        FFmpegMovieFiles files;
        files.prepareVideoEncoder(MovieWriter::videoSettings(1280, 720, 60, 4'000'000));
        files.prepareVideoEncoder(MovieWriter::videoSettings(640, 480, 60, 4'000'000));
    }
}

QString TestRecordingMovieFiles::record(const QString& name, bool pause, bool audio) {
    const QString path = dir_.filePath(name);
    MovieWriter writer(files_, path, width, height, fps, 3'000'000, audio, audio);
    qint64 frameIndex = 0, audioFrame = 0;
    feed(writer, start, pause ? 1.0 : 3.0, frameIndex, audioFrame);
    if (pause) {
        // Three seconds paused: the sources deliver nothing meanwhile.
        writer.markResumeBoundary();
        feed(writer, start + 4.0, 1.0, frameIndex, audioFrame);
    }
    writer.finish();
    [&] { QCOMPARE(writer.droppedFrames(), qint64(0)); }();
    return path;
}

void TestRecordingMovieFiles::writesH264AndTwoAacTracks() {
    const QJsonObject probed = probe(twoTrackMovie_);
    const auto video = streamsOf(probed, "video");
    QCOMPARE(video.size(), 1);
    QCOMPARE(video[0]["codec_name"].toString(), QString("h264"));
    QCOMPARE(video[0]["profile"].toString(), QString("High"));
    QCOMPARE(video[0]["width"].toInt(), width);
    QCOMPARE(video[0]["height"].toInt(), height);
    QCOMPARE(video[0]["r_frame_rate"].toString(), QString("30/1"));
    const auto audio = streamsOf(probed, "audio");
    QCOMPARE(audio.size(), 2);
    for (const QJsonObject& track : audio) {
        QCOMPARE(track["codec_name"].toString(), QString("aac"));
        QCOMPARE(track["sample_rate"].toString(), QString("48000"));
        QCOMPARE(track["channels"].toInt(), 2);
        QVERIFY2(std::abs(track["duration"].toString().toDouble() - 3.0) < 0.1,
                 qPrintable(track["duration"].toString()));
    }
    const auto packets = videoPackets(twoTrackMovie_);
    QCOMPARE(packets.size(), 90);
    // Starts at the first frame, one frame interval apart.
    QCOMPARE(packets.first().first, 0.0);
    QVERIFY(std::abs(packets.last().first - 89.0 / fps) < 0.001);
    // Key frames at most 2 * fps apart (the encoder may add some at scene cuts).
    QVERIFY(packets.first().second);
    int sinceKey = 0;
    for (const auto& packet : packets) {
        sinceKey = packet.second ? 0 : sinceKey + 1;
        QVERIFY(sinceKey < 2 * fps);
    }
}

void TestRecordingMovieFiles::pauseIsCutOutOfVideoAndAudio() {
    const QString path = record("paused.mov", true, true);
    const auto packets = videoPackets(path);
    QCOMPARE(packets.size(), 60);
    // One frame interval across the three-second pause.
    QVERIFY(std::abs(packets[30].first - packets[29].first - 1.0 / fps) < 0.001);
    QVERIFY(std::abs(packets.last().first - 59.0 / fps) < 0.001);
    for (const QJsonObject& track : streamsOf(probe(path), "audio"))
        QVERIFY2(std::abs(track["duration"].toString().toDouble() - 2.0) < 0.1,
                 qPrintable(track["duration"].toString()));
}

void TestRecordingMovieFiles::mixerSumsTheTracksAndCopiesTheVideo() {
    const QString mixed = RecordingAudioMixer::mixIfNeeded(files_, twoTrackMovie_, dir_.path());
    QVERIFY(mixed != twoTrackMovie_);
    QVERIFY(QFile::exists(twoTrackMovie_));
    QCOMPARE(QFileInfo(mixed).suffix(), QString("mov"));
    const QJsonObject probed = probe(mixed);
    QCOMPARE(streamsOf(probed, "video").size(), 1);
    const auto audio = streamsOf(probed, "audio");
    QCOMPARE(audio.size(), 1);
    QCOMPARE(audio[0]["codec_name"].toString(), QString("aac"));
    QCOMPARE(audio[0]["sample_rate"].toString(), QString("48000"));
    QCOMPARE(audio[0]["channels"].toInt(), 2);
    // The video, sample for sample, from the same start.
    QCOMPARE(videoPackets(mixed), videoPackets(twoTrackMovie_));
    // Both tones are in the one track.
    const std::vector<float> left = decodedLeftChannel(mixed);
    QVERIFY(left.size() > 48000 * 2);
    const std::vector<float> middle(left.begin() + 24000, left.begin() + 72000);
    const double quiet = power(middle, 700);
    QVERIFY2(power(middle, 440) > 100 * quiet, qPrintable(QString::number(power(middle, 440) / quiet)));
    QVERIFY2(power(middle, 1000) > 100 * quiet, qPrintable(QString::number(power(middle, 1000) / quiet)));
}

void TestRecordingMovieFiles::mixerLeavesMoviesWithOneTrack() {
    const QString silent = record("silent.mov", false, false);
    QDir folder(dir_.filePath("mix"));
    QVERIFY(folder.mkpath("."));
    QCOMPARE(RecordingAudioMixer::mixIfNeeded(files_, silent, folder.path()), silent);
    QVERIFY(folder.isEmpty());
}

void TestRecordingMovieFiles::remuxGivesAnMp4WithItsIndexFirst() {
    const QString destination = dir_.filePath("out.mp4");
    {
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    MovieRemuxer::remuxToMP4(files_, twoTrackMovie_, destination);
    QVERIFY(QFile::exists(twoTrackMovie_));
    const QJsonObject probed = probe(destination);
    QVERIFY(probed["format"]["format_name"].toString().contains("mp4"));
    QCOMPARE(streamsOf(probed, "video").size(), 1);
    QCOMPARE(streamsOf(probed, "audio").size(), 2);
    QCOMPARE(videoPackets(destination).size(), 90);
    QFile file(destination);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.indexOf("moov") >= 0);
    QVERIFY(bytes.indexOf("moov") < bytes.indexOf("mdat"));
}

// Each setup the writer refuses tells what was refused, not only that something was.
void TestRecordingMovieFiles::refusedSetupsSayWhy() {
    const QString path = dir_.filePath("odd.mov");
    try {
        MovieWriter writer(files_, path, 641, 480, fps, 3'000'000, false, false);
        QFAIL("an odd width was accepted");
    } catch (const RecordingError& error) {
        QCOMPARE(error.errorCase(), RecordingError::Case::writerSetupFailed);
        QCOMPARE(error.errorDescription(),
                 QStringLiteral("no video of 641x480 pixels: the sides must be even and not zero"));
    }
    QVERIFY(!QFile::exists(path));
}

void TestRecordingMovieFiles::remuxOfABrokenMovieLeavesNothing() {
    const QString broken = dir_.filePath("broken.mov");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString destination = dir_.filePath("broken.mp4");
    try {
        MovieRemuxer::remuxToMP4(files_, broken, destination);
        QFAIL("a broken movie was remuxed");
    } catch (const RecordingError& error) {
        QCOMPARE(error.errorCase(), RecordingError::Case::writerSetupFailed);
    }
    QVERIFY(!QFile::exists(destination));
    QVERIFY(QFile::exists(broken));
}

void TestRecordingMovieFiles::killedWriterLeavesAReadableMovie() {
    const QString path = dir_.filePath("killed.mov");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    double recorded = 0;
    while (recorded < 5.0 && child.waitForReadyRead(20000))
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("recorded "))
                recorded = line.mid(9).toDouble();
        }
    QVERIFY2(recorded >= 5.0, qPrintable(QString::number(recorded)));
    child.kill(); // SIGKILL: no destructor, no trailer
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const auto packets = videoPackets(path);
    QVERIFY2(!packets.isEmpty(), "the killed recording is not readable");
    const double readable = packets.last().first + 1.0 / fps;
    QVERIFY2(readable >= recorded - 2.0, qPrintable(QString("%1 of %2 s").arg(readable).arg(recorded)));
    qInfo("readable %.2f s of %.2f s", readable, recorded);
}

void TestRecordingMovieFiles::unevenFramesKeepEveryStamp_data() {
    QTest::addColumn<bool>("systemAudio");
    QTest::newRow("microphone") << false;
    QTest::newRow("microphone and the system's sound") << true;
}

// A screen's frames come a little early or late, never on the nominal tick: the muxer must
// get every stamp as it is, the fragments' edges included, and each track's packets stay in
// order with stamps and lengths, in the recording and in the delivered MP4.
void TestRecordingMovieFiles::unevenFramesKeepEveryStamp() {
    QFETCH(bool, systemAudio);
    const QString name = systemAudio ? QStringLiteral("uneven-both") : QStringLiteral("uneven-microphone");
    const QString path = dir_.filePath(name + ".mov");
    const QString movie = dir_.filePath(name + ".mp4");
    const FFmpegWarnings warnings;
    QList<double> frameTimes;
    {
        MovieWriter writer(files_, path, width, height, fps, 3'000'000, systemAudio, true);
        qint64 audioFrame = 0;
        for (int i = 0; i < 6 * fps; ++i) {
            // Up to half a millisecond off the tick.
            const double frameTime = start + double(i) / fps + 0.0005 * std::sin(i * 1.7);
            for (int wait = 0; wait < 2000 && !writer.isReadyForMoreVideo(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            writer.append(ScreenFrame{screenImage(i), frameTime, true});
            frameTimes.append(frameTime);
            for (int done = 0; done < 1600; done += 480) {
                const int count = std::min(480, 1600 - done);
                const double time = start + double(audioFrame) / 48000.0;
                writer.appendMicrophone(tone(1000, audioFrame, count, time));
                if (systemAudio)
                    writer.appendSystemAudio(tone(440, audioFrame, count, time));
                audioFrame += count;
            }
        }
        writer.finish();
        QCOMPARE(writer.droppedFrames(), qint64(0));
    }
    MovieRemuxer::remuxToMP4(files_, RecordingAudioMixer::mixIfNeeded(files_, path, dir_.path()), movie);
    QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(u'\n')));

    for (const QString& file : {path, movie}) {
        const QList<Track> tracks = packetsOf(file);
        QCOMPARE(tracks.size(), file == path && systemAudio ? 3 : 2);
        for (const Track& track : tracks) {
            const QString what =
                QFileInfo(file).fileName() +
                (track.type == AVMEDIA_TYPE_VIDEO ? QStringLiteral(" video") : QStringLiteral(" audio"));
            QVERIFY2(track.packets.size() > 100, qPrintable(what));
            for (qsizetype i = 0; i < track.packets.size(); ++i) {
                const Packet& packet = track.packets[i];
                const QString at = what + QStringLiteral(" packet %1: pts %2 dts %3 duration %4")
                                              .arg(i)
                                              .arg(packet.pts)
                                              .arg(packet.dts)
                                              .arg(packet.duration);
                QVERIFY2(packet.pts != AV_NOPTS_VALUE && packet.dts != AV_NOPTS_VALUE && packet.duration >= 0,
                         qPrintable(at));
                if (i > 0)
                    QVERIFY2(packet.dts > track.packets[i - 1].dts, qPrintable(at));
            }
            if (track.type != AVMEDIA_TYPE_VIDEO)
                continue;
            // Each frame where it was grabbed, to the time base's tick.
            QCOMPARE(track.packets.size(), frameTimes.size());
            const double tick = av_q2d(track.timeBase);
            for (qsizetype i = 0; i < frameTimes.size(); ++i) {
                const double shown = double(track.packets[i].pts - track.packets[0].pts) * tick;
                const double grabbed = frameTimes[i] - frameTimes[0];
                QVERIFY2(std::abs(shown - grabbed) <= 1.5 * tick,
                         qPrintable(what + QStringLiteral(" frame %1 at %2 s, grabbed at %3 s")
                                               .arg(i)
                                               .arg(shown, 0, 'f', 6)
                                               .arg(grabbed, 0, 'f', 6)));
            }
        }
    }
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(childVariable))
        return recordUntilKilled(qEnvironmentVariable(childVariable));
    QCoreApplication app(argc, argv);
    TestRecordingMovieFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recording_movie_files.moc"
