#include "AnimationInspection.h"
#include "media/GIFExporter.h"
#include "platform/fake/FakeMovieReader.h"
#include "support/FaultInjection.h"

#include <QDir>
#include <QFuture>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <random>

using GIFExporter::Container;
using GIFExporter::ExportError;
using GIFExporter::Settings;

namespace {

QImage solid(QSize size, QRgb color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QImage noise(QSize size, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(random() & 255, random() & 255, random() & 255));
    return image;
}

// Well-separated colours, so that each is its own nearest palette colour.
QRgb colorOf(int i) {
    return qRgb((i % 4) * 80, ((i / 4) % 4) * 80, ((i / 16) % 4) * 80 + 15);
}

std::vector<MovieFrame> solidFrames(int count, double interval, QSize size = QSize(64, 48)) {
    std::vector<MovieFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back({i * interval, solid(size, colorOf(i))});
    return frames;
}

Settings settings(Container container = Container::gif, bool highQualityPalette = true, int fps = 10,
                  double maxWidth = 1000) {
    Settings s;
    s.fps = fps;
    s.maxWidthPixels = maxWidth;
    s.highQualityPalette = highQualityPalette;
    s.container = container;
    return s;
}

} // namespace

class TestGIFExporter : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void sharedPaletteFromFiveSpreadFrames();
    void perFramePaletteWhenTheSharedOneIsOff();
    void perFramePaletteWhenNoPaletteFrameCanBeMade();
    void apngHasNoPaletteAndFullColour();
    void framesAreWrittenInTimeOrder();
    void progressRisesStrictlyToOne();
    void scaling_data();
    void scaling();
    void fpsZeroKeepsOneFrameForTenSeconds();
    void failures_data();
    void failures();
    void anExistingFileIsReplaced();
    void asyncExportCarriesTheError();

private:
    QString destination(const char* name = "out.gif") const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGIFExporter::sharedPaletteFromFiveSpreadFrames() {
    // 24 frames at 30 fps thinned to 10 fps keep 8; palette frames at positions 0, 1, 3, 5 and 7.
    FakeMovieReader movie(solidFrames(24, 1.0 / 30));
    GIFExporter::exportMovie(movie, destination(), settings());

    QCOMPARE(movie.requestedFrameTimes.size(), 5);
    const QList<double> expected = {0.0, 0.1, 0.3, 0.5, 0.7};
    for (int i = 0; i < 5; ++i)
        QVERIFY(std::abs(movie.requestedFrameTimes[i] - expected[i]) < 1e-9);
    QCOMPARE(movie.requestedMaxSides, QList<int>(5, 1000));
    QVERIFY(movie.cancelCount >= 1);

    const DecodedGIF gif = decodeGIF(destination());
    QVERIFY(gif.ok);
    QCOMPARE(gif.frames.size(), 8);
    QVERIFY(gif.hasGlobalPalette);
    QCOMPARE(gif.localPalettes, QList<bool>(8, false));
    QCOMPARE(gif.loopCount, 0);
    QCOMPARE(gif.delaysCentiseconds, QList<int>(8, 10));
    // Sampled frames come back exactly; kept frame 2 is source frame 6, which was not sampled.
    QCOMPARE(gif.frames[0].pixel(10, 10), colorOf(0));
    QCOMPARE(gif.frames[7].pixel(10, 10), colorOf(21));
    QCOMPARE(gif.frames[3].pixel(0, 0), colorOf(9));
}

void TestGIFExporter::perFramePaletteWhenTheSharedOneIsOff() {
    // A horizontal ramp of 600 colours: without dithering every column stays one colour.
    QImage ramp(600, 8, QImage::Format_ARGB32);
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 8; ++y)
            ramp.setPixel(x, y, qRgb(x * 255 / 599, (x * 3) % 256, 255 - x * 255 / 599));
    std::vector<MovieFrame> frames = {{0.0, ramp}, {0.1, solid(ramp.size(), colorOf(5))}};
    FakeMovieReader movie(frames);
    GIFExporter::exportMovie(movie, destination(), settings(Container::gif, false));

    QVERIFY(movie.requestedFrameTimes.isEmpty());
    const DecodedGIF gif = decodeGIF(destination());
    QVERIFY(gif.ok);
    QCOMPARE(gif.localPalettes, (QList<bool>{true, true}));
    QCOMPARE(gif.paletteSizes[0], 256);
    for (int y = 1; y < 8; ++y)
        for (int x = 0; x < 600; ++x)
            QCOMPARE(gif.frames[0].pixel(x, y), gif.frames[0].pixel(x, 0));
    int close = 0;
    for (int x = 0; x < 600; ++x) {
        const QRgb a = gif.frames[0].pixel(x, 0);
        const QRgb b = ramp.pixel(x, 0);
        close +=
            std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <
            48;
    }
    QVERIFY2(close > 570, qPrintable(QString::number(close)));
    QCOMPARE(gif.frames[1].pixel(3, 3), colorOf(5));
}

void TestGIFExporter::perFramePaletteWhenNoPaletteFrameCanBeMade() {
    FakeMovieReader movie(solidFrames(6, 0.1));
    movie.paletteFramesFail = true;
    GIFExporter::exportMovie(movie, destination(), settings());
    QCOMPARE(movie.requestedFrameTimes.size(), 5);
    const DecodedGIF gif = decodeGIF(destination());
    QVERIFY(gif.ok);
    QVERIFY(!gif.hasGlobalPalette);
    QCOMPARE(gif.localPalettes, QList<bool>(6, true));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(gif.frames[i].pixel(1, 1), colorOf(i));
}

void TestGIFExporter::apngHasNoPaletteAndFullColour() {
    const QImage detailed = noise(QSize(40, 30), 3);
    std::vector<MovieFrame> frames = {
        {0.0, solid(QSize(40, 30), colorOf(1))}, {0.25, detailed}, {0.5, detailed}};
    FakeMovieReader movie(frames);
    const QString path = destination("out.png");
    GIFExporter::exportMovie(movie, path, settings(Container::apng, true));

    QVERIFY(movie.requestedFrameTimes.isEmpty());
    const PNGChunks png = readPNGChunks(path);
    QCOMPARE(apngStructureProblem(png, 3), QString());
    const QList<PNGChunk> controls = png.ofType("fcTL");
    QCOMPARE(controls[0].half(20), quint16(250));
    QCOMPARE(controls[2].half(20), quint16(100)); // the last frame: 1 / fps
    QImage still;
    QVERIFY(still.loadFromData(stillOfFrame(png, 1), "PNG"));
    QCOMPARE(still.convertToFormat(QImage::Format_ARGB32), detailed);
    QCOMPARE(QImage(path).pixel(5, 5), colorOf(1));
}

void TestGIFExporter::framesAreWrittenInTimeOrder() {
    // Grainy frames (thousands of colours) take far longer to convert than flat ones, so
    // conversions finish out of order.
    std::vector<MovieFrame> frames;
    for (int i = 0; i < 12; ++i) {
        QImage image = solid(QSize(160, 120), colorOf(i));
        if (i % 3 == 0) {
            std::mt19937 grainSource{static_cast<unsigned>(i)};
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = colorOf(i);
                    auto grain = [&](int v) { return std::clamp(v + int(grainSource() % 17) - 8, 0, 255); };
                    image.setPixel(x, y, qRgb(grain(qRed(c)), grain(qGreen(c)), grain(qBlue(c))));
                }
        }
        frames.push_back({i * 0.1, image});
    }
    FakeMovieReader movie(frames);
    GIFExporter::exportMovie(movie, destination(), settings(Container::gif, false));
    const DecodedGIF gif = decodeGIF(destination());
    QCOMPARE(gif.frames.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const QRgb got = gif.frames[i].pixel(80, 60);
        const QRgb want = colorOf(i);
        QVERIFY2(std::abs(qRed(got) - qRed(want)) <= 12 && std::abs(qGreen(got) - qGreen(want)) <= 12 &&
                     std::abs(qBlue(got) - qBlue(want)) <= 12,
                 qPrintable(QStringLiteral("frame %1").arg(i)));
    }
}

void TestGIFExporter::progressRisesStrictlyToOne() {
    FakeMovieReader movie(solidFrames(7, 0.1));
    QList<double> reports;
    GIFExporter::exportMovie(movie, destination(), settings(),
                             [&](double fraction) { reports.append(fraction); });
    QCOMPARE(reports.size(), 7);
    QVERIFY(reports.first() > 0);
    for (int i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i] > reports[i - 1]);
    QCOMPARE(reports.last(), 1.0);
    QCOMPARE(reports.first(), 1.0 / 7);
}

void TestGIFExporter::scaling_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<int>("container");
    QTest::newRow("2880 wide to 1440, height halved and rounded")
        << QSize(2880, 101) << 1440.0 << QSize(1440, 51) << int(Container::gif);
    QTest::newRow("APNG scales the same")
        << QSize(2880, 101) << 1440.0 << QSize(1440, 51) << int(Container::apng);
    QTest::newRow("narrower than the limit keeps its size")
        << QSize(640, 48) << 1000.0 << QSize(640, 48) << int(Container::gif);
    QTest::newRow("never fewer than one pixel")
        << QSize(3000, 2) << 1000.0 << QSize(1000, 1) << int(Container::gif);
}

void TestGIFExporter::scaling() {
    QFETCH(QSize, source);
    QFETCH(double, maxWidth);
    QFETCH(QSize, expected);
    QFETCH(int, container);
    std::vector<MovieFrame> frames = {{0.0, solid(source, colorOf(2))}, {0.1, solid(source, colorOf(3))}};
    FakeMovieReader movie(frames);
    const QString path = destination(container == int(Container::gif) ? "scaled.gif" : "scaled.png");
    GIFExporter::exportMovie(movie, path, settings(Container(container), true, 10, maxWidth));
    QImageReader reader(path);
    QCOMPARE(reader.size(), expected);
    const QImage first = reader.read();
    QCOMPARE(first.size(), expected);
    QCOMPARE(first.pixel(expected.width() / 2, 0) & 0xFFFFFFu, colorOf(2) & 0xFFFFFFu);
}

void TestGIFExporter::fpsZeroKeepsOneFrameForTenSeconds() {
    FakeMovieReader movie(solidFrames(20, 0.1));
    GIFExporter::exportMovie(movie, destination(), settings(Container::gif, true, 0));
    const DecodedGIF gif = decodeGIF(destination());
    QCOMPARE(gif.frames.size(), 1);
    QCOMPARE(gif.delaysCentiseconds, QList<int>{1000});
}

void TestGIFExporter::failures_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("container");
    QTest::addColumn<int>("expected");
    const int unreadable = int(ExportError::Case::unreadableMovie);
    const int encodeFailed = int(ExportError::Case::encodeFailed);
    for (Container c : {Container::gif, Container::apng}) {
        const QByteArray suffix = c == Container::gif ? " (gif)" : " (apng)";
        QTest::newRow("no video track" + suffix) << "noVideo" << int(c) << unreadable;
        QTest::newRow("frame times unreadable" + suffix) << "times" << int(c) << unreadable;
        QTest::newRow("no frames" + suffix) << "empty" << int(c) << unreadable;
        QTest::newRow("decoding does not start" + suffix) << "start" << int(c) << unreadable;
        QTest::newRow("the movie runs dry" + suffix) << "dry" << int(c) << encodeFailed;
        QTest::newRow("a sample without a picture" + suffix) << "nullImage" << int(c) << encodeFailed;
        QTest::newRow("full file system" + suffix) << "full" << int(c) << encodeFailed;
        QTest::newRow("read-only folder" + suffix) << "readOnly" << int(c) << encodeFailed;
    }
}

void TestGIFExporter::failures() {
    QFETCH(QString, failure);
    QFETCH(int, container);
    QFETCH(int, expected);
    FakeMovieReader movie(solidFrames(8, 0.1));
    if (failure == "noVideo")
        movie.videoTrack = false;
    else if (failure == "times")
        movie.timesFail = true;
    else if (failure == "empty")
        movie.frames.clear();
    else if (failure == "start")
        movie.startFails = true;
    else if (failure == "dry")
        movie.framesBeforeDry = 5;
    else if (failure == "nullImage")
        movie.frames[4].image = QImage();

    // A file already at the destination survives a failed export, and nothing else is left behind.
    const QString path = destination("kept.gif");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous recording");
    old.close();

    bool thrown = false;
    {
        std::optional<FileSizeLimit> limit;
        std::optional<ReadOnlyFolder> readOnly;
        if (failure == "full")
            limit.emplace(64);
        if (failure == "readOnly") {
            readOnly.emplace(m_dir->path());
            if (!readOnly->isReadOnly())
                QSKIP("the folder could not be made read-only for this user");
        }
        try {
            GIFExporter::exportMovie(movie, path, settings(Container(container)));
        } catch (const ExportError& error) {
            thrown = true;
            QCOMPARE(int(error.errorCase()), expected);
        }
    }
    QVERIFY(thrown);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("previous recording"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.gif"});
}

void TestGIFExporter::anExistingFileIsReplaced() {
    QFile old(destination());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    FakeMovieReader movie(solidFrames(3, 0.1));
    GIFExporter::exportMovie(movie, destination(), settings());
    QCOMPARE(decodeGIF(destination()).frames.size(), 3);
}

void TestGIFExporter::asyncExportCarriesTheError() {
    QFuture<void> future =
        GIFExporter::exportMovieAsync(m_dir->filePath("missing.mov"), destination(), settings());
    bool thrown = false;
    try {
        future.waitForFinished();
    } catch (const MovieReaderError&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!QFile::exists(destination()));
}

QTEST_MAIN(TestGIFExporter)
#include "tst_GIFExporter.moc"
