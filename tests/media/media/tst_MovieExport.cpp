// Exports movies made by ffmpeg through the FFmpeg reader, and checks the files with
// independent readers: Qt, ffprobe, giflib and a PNG chunk walker.
#include "../AnimationInspection.h"
#include "media/GIFExporter.h"
#include "platform/linux/FFmpegMovieReader.h"

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using GIFExporter::Container;
using GIFExporter::ExportError;

namespace {

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// key=value lines of ffprobe's default writer.
QMap<QString, QString> probeStream(const QString& path) {
    const QByteArray out =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,width,height,nb_read_frames", "-of", "default=nw=1", path});
    QMap<QString, QString> values;
    for (const QByteArray& line : out.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

QList<double> probeDurations(const QString& path) {
    QList<double> durations;
    const QByteArray out = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "packet=duration_time", "-of", "csv=p=0", path});
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            durations.append(line.trimmed().toDouble());
    return durations;
}

GIFExporter::Settings settings(Container container, int fps = 10, double maxWidth = 1000) {
    GIFExporter::Settings s;
    s.fps = fps;
    s.maxWidthPixels = maxWidth;
    s.container = container;
    return s;
}

} // namespace

class TestMovieExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void gifFromAGeneratedMovie();
    void apngFromAGeneratedMovie();
    void apngFramesKeepTheSourcePixels();
    void wideMovieIsScaledToTheLimit();
    void readerGivesTimesAndFittedFrames();
    void movieWithoutVideoTrack();
    void unreadableFile();

private:
    QString makeMovie(const QString& name, const QStringList& input, const QStringList& codec);
    QTemporaryDir m_dir;
    QString m_movie; // 160 x 120, 30 fps, 2 s, H.264
};

QString TestMovieExport::makeMovie(const QString& name, const QStringList& input, const QStringList& codec) {
    const QString path = m_dir.filePath(name);
    QStringList arguments = {"-v", "error", "-y"};
    arguments << input << codec << path;
    run("ffmpeg", arguments);
    return QFile::exists(path) ? path : QString();
}

void TestMovieExport::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_movie = makeMovie("screen.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=2"},
                        {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
    QVERIFY2(!m_movie.isEmpty(), "ffmpeg could not make the test movie");
}

void TestMovieExport::gifFromAGeneratedMovie() {
    const QString path = m_dir.filePath("screen.gif");
    QList<double> progress;
    GIFExporter::exportMovie(m_movie, path, settings(Container::gif), [&](double f) { progress.append(f); });
    QCOMPARE(progress.size(), 20);
    QCOMPARE(progress.last(), 1.0);

    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 20);
    QCOMPARE(reader.size(), QSize(160, 120));
    QCOMPARE(reader.loopCount(), -1); // Qt's word for "forever"
    int frames = 0;
    while (reader.canRead()) {
        QVERIFY(!reader.read().isNull());
        QCOMPARE(reader.nextImageDelay(), 100);
        ++frames;
    }
    QCOMPARE(frames, 20);

    const QMap<QString, QString> probe = probeStream(path);
    QCOMPARE(probe.value("codec_name"), QStringLiteral("gif"));
    QCOMPARE(probe.value("width"), QStringLiteral("160"));
    QCOMPARE(probe.value("height"), QStringLiteral("120"));
    QCOMPARE(probe.value("nb_read_frames"), QStringLiteral("20"));
    QCOMPARE(probeDurations(path), QList<double>(20, 0.1));

    const DecodedGIF gif = decodeGIF(path);
    QVERIFY(gif.ok);
    QCOMPARE(gif.loopCount, 0);
    QVERIFY(gif.hasGlobalPalette);
    QCOMPARE(gif.localPalettes, QList<bool>(20, false));
}

void TestMovieExport::apngFromAGeneratedMovie() {
    const QString path = m_dir.filePath("screen.png");
    GIFExporter::exportMovie(m_movie, path, settings(Container::apng, 15));
    const PNGChunks png = readPNGChunks(path);
    QCOMPARE(apngStructureProblem(png, 30), QString());
    for (const PNGChunk& control : png.ofType("fcTL"))
        QVERIFY(control.half(20) == 67 || control.half(20) == 66); // 1/15 s in ms, from 30 fps times

    const QMap<QString, QString> probe = probeStream(path);
    QCOMPARE(probe.value("codec_name"), QStringLiteral("apng"));
    QCOMPARE(probe.value("width"), QStringLiteral("160"));
    QCOMPARE(probe.value("nb_read_frames"), QStringLiteral("30"));
    QCOMPARE(QImage(path).size(), QSize(160, 120));
}

void TestMovieExport::apngFramesKeepTheSourcePixels() {
    // A lossless RGB movie: the exported frames must equal ffmpeg's own decoding.
    const QString movie =
        makeMovie("lossless.mov", {"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=10:duration=1"},
                  {"-c:v", "png", "-pix_fmt", "rgb24"});
    QVERIFY(!movie.isEmpty());
    const QString path = m_dir.filePath("lossless.png");
    GIFExporter::exportMovie(movie, path, settings(Container::apng));
    const PNGChunks png = readPNGChunks(path);
    QCOMPARE(apngStructureProblem(png, 10), QString());
    for (int frame : {0, 6}) {
        const QString reference = m_dir.filePath(QStringLiteral("reference%1.png").arg(frame));
        run("ffmpeg", {"-v", "error", "-y", "-i", movie, "-vf",
                       QStringLiteral("select=eq(n\\,%1)").arg(frame), "-frames:v", "1", reference});
        QImage ours;
        QVERIFY(ours.loadFromData(stillOfFrame(png, frame), "PNG"));
        QCOMPARE(ours.convertToFormat(QImage::Format_RGB32),
                 QImage(reference).convertToFormat(QImage::Format_RGB32));
    }
}

void TestMovieExport::wideMovieIsScaledToTheLimit() {
    const QString movie = makeMovie(
        "wide.mov", {"-f", "lavfi", "-i", "color=c=0x336699:size=2880x101:rate=10:duration=0.3,format=rgb24"},
        {"-c:v", "png", "-pix_fmt", "rgb24"});
    QVERIFY(!movie.isEmpty());
    const QString path = m_dir.filePath("wide.gif");
    GIFExporter::exportMovie(movie, path, settings(Container::gif, 10, 1440));
    QImageReader reader(path);
    QCOMPARE(reader.size(), QSize(1440, 51));
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.read().pixel(700, 25) & 0xFFFFFFu, 0x336699u);
}

void TestMovieExport::readerGivesTimesAndFittedFrames() {
    FFmpegMovieReader reader(m_movie);
    QVERIFY(reader.hasVideoTrack());
    const std::optional<std::vector<double>> times = reader.videoFrameTimes();
    QVERIFY(times);
    QCOMPARE(times->size(), size_t(60));
    for (size_t i = 0; i < times->size(); ++i)
        QVERIFY(std::abs((*times)[i] - (*times)[0] - i / 30.0) < 0.002);

    QCOMPARE(reader.frameNear(1.0, 80).size(), QSize(80, 60));

    QVERIFY(reader.startReading());
    QList<QImage> decoded;
    double last = -1;
    while (const std::optional<MovieFrame> frame = reader.readNextFrame()) {
        QCOMPARE(frame->image.size(), QSize(160, 120));
        QVERIFY(frame->timeSeconds > last);
        last = frame->timeSeconds;
        decoded.append(frame->image);
    }
    QCOMPARE(decoded.size(), 60);

    // The movie has a single keyframe: each palette frame must still be the one at its time,
    // whether decoding goes on forward or starts again for an earlier time.
    for (int index : {15, 45, 59, 6}) {
        const QImage frame = reader.frameNear((*times)[size_t(index)], 1000); // never enlarged
        QCOMPARE(frame.size(), QSize(160, 120));
        QVERIFY2(frame == decoded[index], qPrintable(QStringLiteral("frame %1").arg(index)));
    }
    QVERIFY(reader.frameNear(99.0, 1000) == decoded.last());
    reader.cancelReading();
    QVERIFY(!reader.readNextFrame());
}

void TestMovieExport::movieWithoutVideoTrack() {
    const QString audio = makeMovie("voice.m4a", {"-f", "lavfi", "-i", "sine=duration=1"}, {"-c:a", "aac"});
    QVERIFY(!audio.isEmpty());
    const QString path = m_dir.filePath("voice.gif");
    try {
        GIFExporter::exportMovie(audio, path, settings(Container::gif));
        QFAIL("exported a movie without video");
    } catch (const ExportError& error) {
        QCOMPARE(error.errorCase(), ExportError::Case::unreadableMovie);
        QCOMPARE(error.localizedDescription(), QStringLiteral("Could not read the recorded movie"));
    }
    QVERIFY(!QFile::exists(path));
}

void TestMovieExport::unreadableFile() {
    const QString junk = m_dir.filePath("junk.mp4");
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a movie at all");
    file.close();
    QVERIFY_THROWS_EXCEPTION(MovieReaderError, GIFExporter::exportMovie(junk, m_dir.filePath("junk.gif"),
                                                                        settings(Container::gif)));
    QVERIFY(!QFile::exists(m_dir.filePath("junk.gif")));
}

QTEST_MAIN(TestMovieExport)
#include "tst_MovieExport.moc"
