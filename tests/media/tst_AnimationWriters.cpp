#include "AnimationInspection.h"
#include "media/APNGAnimationWriter.h"
#include "media/GIFAnimationWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <random>

class TestAnimationWriters : public QObject {
    Q_OBJECT

private slots:
    void gifRoundTrip();
    void gifRejectsFramesItCannotStore();
    void gifStoresOnlyWhatChanged();
    void apngChunksAndFrames();
    void apngRejectsMismatchedFrames();
    void apngDelaysKeepTheLength();
};

static IndexedFrame indexedFrame(int width, int height, std::vector<uint32_t> palette,
                                 std::function<uint8_t(int, int)> index) {
    IndexedFrame frame{width, height, {}, std::move(palette)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.indices.push_back(index(x, y));
    return frame;
}

void TestAnimationWriters::gifRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("round.gif");
    const std::vector<uint32_t> shared = {0xFF0000, 0x00FF00, 0x0000FF};
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        GIFAnimationWriter writer(&file);
        QVERIFY(writer.begin(5, 3, shared));
        IndexedFrame first = indexedFrame(5, 3, shared, [](int x, int) { return uint8_t(x % 3); });
        IndexedFrame own =
            indexedFrame(5, 3, {0x123456, 0xABCDEF}, [](int, int y) { return uint8_t(y % 2); });
        IndexedFrame last = indexedFrame(5, 3, shared, [](int, int) { return uint8_t(2); });
        QVERIFY(writer.addFrame(first, 1.0 / 15));
        QVERIFY(writer.addFrame(own, 1.0 / 15));
        QVERIFY(writer.addFrame(last, 1.0 / 15));
        QCOMPARE(writer.framesWritten(), 3);
        QVERIFY(writer.finish());
    }
    const DecodedGIF gif = decodeGIF(path);
    QVERIFY(gif.ok);
    QCOMPARE(QSize(gif.width, gif.height), QSize(5, 3));
    QCOMPARE(gif.loopCount, 0);
    QVERIFY(gif.hasGlobalPalette);
    QCOMPARE(gif.localPalettes, (QList<bool>{false, true, false}));
    QCOMPARE(gif.paletteSizes, (QList<int>{4, 2, 4}));
    // Rounded on the running total: 6.67, 13.33 and 20 cs give 7, 6 and 7, so 15 fps stays 15 fps.
    QCOMPARE(gif.delaysCentiseconds, (QList<int>{7, 6, 7}));
    QCOMPARE(gif.frames[0].pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(gif.frames[0].pixel(4, 2), qRgb(0, 255, 0));
    QCOMPARE(gif.frames[1].pixel(3, 0), qRgb(0x12, 0x34, 0x56));
    QCOMPARE(gif.frames[1].pixel(3, 1), qRgb(0xAB, 0xCD, 0xEF));
    QCOMPARE(gif.frames[2].pixel(2, 2), qRgb(0, 0, 255));

    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.read().pixel(1, 1), qRgb(0, 255, 0));
}

void TestAnimationWriters::gifRejectsFramesItCannotStore() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GIFAnimationWriter writer(&buffer);
    QVERIFY(!writer.begin(0, 3));
    QVERIFY(writer.begin(4, 4));
    IndexedFrame wrongSize = indexedFrame(3, 4, {0x000000, 0xFFFFFF}, [](int, int) { return uint8_t(0); });
    IndexedFrame pastPalette = indexedFrame(4, 4, {0x000000, 0xFFFFFF}, [](int, int) { return uint8_t(2); });
    IndexedFrame noPalette = indexedFrame(4, 4, {}, [](int, int) { return uint8_t(0); });
    QVERIFY(!writer.addFrame(wrongSize, 0.1));
    QVERIFY(!writer.addFrame(pastPalette, 0.1));
    QVERIFY(!writer.addFrame(noPalette, 0.1));
    QCOMPARE(writer.framesWritten(), 0);
}

static QImage pictureOf(const IndexedFrame& frame) {
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            image.setPixel(x, y, 0xFF000000u | frame.palette[frame.indices[size_t(y * frame.width + x)]]);
    return image;
}

// Frames after the first store the rectangle around what changed, the unchanged pixels in it
// transparent when an index is free; what a viewer shows stays each frame's own picture.
void TestAnimationWriters::gifStoresOnlyWhatChanged() {
    const std::vector<uint32_t> shared = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF};
    const auto square = [](int x, int y) { return uint8_t(x >= 2 && x <= 5 && y >= 2 && y <= 5 ? 1 : 0); };
    const auto twoDots = [&](int x, int y) {
        return uint8_t(x == 1 && y == 1 ? 2 : (x == 60 && y == 14 ? 3 : square(x, y)));
    };
    // The same picture through another palette order, one pixel changed.
    const std::vector<uint32_t> reordered = {0x0000FF, 0xFF0000, 0x000000, 0xFFFFFF};
    const auto reorderedDots = [&](int x, int y) {
        return x == 30 && y == 8 ? uint8_t(1) : uint8_t(3 - twoDots(x, y));
    };
    std::vector<IndexedFrame> frames = {
        indexedFrame(64, 16, shared, square),
        indexedFrame(64, 16, shared, twoDots),
        indexedFrame(64, 16, shared, twoDots),
        indexedFrame(64, 16, reordered, reorderedDots),
        // Everything changes, using every index (white where the square was): none is left
        // for transparency.
        indexedFrame(64, 16, shared,
                     [](int x, int y) { return uint8_t(x == 2 && y == 2 ? 0 : (x + y) % 3 + 1); }),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("changes.gif");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        GIFAnimationWriter writer(&file);
        QVERIFY(writer.begin(64, 16, shared));
        for (IndexedFrame& frame : frames)
            QVERIFY(writer.addFrame(frame, 0.1));
        QVERIFY(writer.finish());
    }
    const DecodedGIF gif = decodeGIF(path);
    QVERIFY(gif.ok);
    QCOMPARE(gif.areas, (QList<QRect>{QRect(0, 0, 64, 16), QRect(QPoint(1, 1), QPoint(60, 14)),
                                      QRect(0, 0, 1, 1), QRect(30, 8, 1, 1), QRect(0, 0, 64, 16)}));
    QCOMPARE(gif.transparentIndices[0], -1);
    QVERIFY(gif.transparentIndices[1] >= 0);
    QCOMPARE(gif.transparentIndices[4], -1);
    QImageReader reader(path);
    for (int i = 0; i < int(frames.size()); ++i) {
        QCOMPARE(gif.frames[i], pictureOf(frames[size_t(i)]));
        // Qt's reader, as image viewers, shows the same.
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), pictureOf(frames[size_t(i)]));
    }
}

void TestAnimationWriters::apngChunksAndFrames() {
    // Noise does not compress, so a 600 x 600 frame needs two data chunks and tests the numbering.
    std::mt19937 random(7);
    QImage noise(600, 600, QImage::Format_ARGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(random() & 255, random() & 255, random() & 255));
    QImage flat(600, 600, QImage::Format_ARGB32);
    flat.fill(qRgb(10, 200, 30));
    QImage gradient(600, 600, QImage::Format_ARGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const QList<QImage> frames = {gradient, noise, flat, noise};

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    APNGAnimationWriter writer(&buffer);
    QVERIFY(writer.begin(600, 600, frames.size()));
    const QList<double> delays = {0.1, 0.25, 10.0, 0.02};
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY(writer.addFrame(APNGAnimationWriter::compressedFrame(frames[i]), delays[i]));
    QVERIFY(writer.finish());

    const PNGChunks png = readPNGChunks(buffer.data());
    QCOMPARE(apngStructureProblem(png, 4), QString());
    QVERIFY(png.ofType("fdAT").size() >= 5); // two for each noise frame, one for the flat one
    const PNGChunk header = png.ofType("IHDR").first();
    QCOMPARE(header.word(0), 600u);
    QCOMPARE(header.data.at(8), char(8));
    QCOMPARE(header.data.at(9), char(6));
    QCOMPARE(png.ofType("acTL").first().word(4), 0u); // loop forever
    const QList<PNGChunk> controls = png.ofType("fcTL");
    const QList<int> milliseconds = {100, 250, 10000, 20};
    for (int i = 0; i < controls.size(); ++i) {
        QCOMPARE(int(controls[i].half(20)), milliseconds[i]);
        QCOMPARE(int(controls[i].half(22)), 1000);
    }

    // Qt reads the first frame as a plain PNG; each later frame is checked as a still of its own.
    QImage first;
    QVERIFY(first.loadFromData(buffer.data(), "PNG"));
    // The file carries the sRGB tag of every PNG the program writes; the stills made here carry none.
    QImage tagged = gradient;
    tagged.setColorSpace(QColorSpace::SRgb);
    QCOMPARE(first.convertToFormat(QImage::Format_ARGB32), tagged);
    for (int i = 1; i < frames.size(); ++i) {
        QImage still;
        QVERIFY(still.loadFromData(stillOfFrame(png, i), "PNG"));
        QCOMPARE(still.convertToFormat(QImage::Format_ARGB32), frames[i]);
    }
}

void TestAnimationWriters::apngRejectsMismatchedFrames() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    APNGAnimationWriter writer(&buffer);
    QVERIFY(!writer.addFrame(APNGAnimationWriter::compressedFrame(QImage(2, 2, QImage::Format_ARGB32)), 0.1));
    QVERIFY(writer.begin(4, 4, 1));
    QImage wrong(5, 4, QImage::Format_ARGB32);
    wrong.fill(Qt::black);
    QVERIFY(!writer.addFrame(APNGAnimationWriter::compressedFrame(wrong), 0.1));
    QVERIFY(APNGAnimationWriter::compressedFrame(QImage()).isEmpty());
    QVERIFY(!writer.finish()); // the announced frame never came
}

void TestAnimationWriters::apngDelaysKeepTheLength() {
    // A second at 15 fps: whole milliseconds per frame would make it 1005 ms.
    QImage still(2, 2, QImage::Format_ARGB32);
    still.fill(Qt::red);
    const APNGFrameData frame = APNGAnimationWriter::compressedFrame(still);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    APNGAnimationWriter writer(&buffer);
    QVERIFY(writer.begin(2, 2, 15));
    for (int i = 0; i < 15; ++i)
        QVERIFY(writer.addFrame(frame, 1.0 / 15));
    QVERIFY(writer.finish());
    QList<int> milliseconds;
    int total = 0;
    for (const PNGChunk& control : readPNGChunks(buffer.data()).ofType("fcTL")) {
        milliseconds.append(control.half(20));
        total += control.half(20);
    }
    QCOMPARE(milliseconds.mid(0, 3), (QList<int>{67, 66, 67}));
    QCOMPARE(total, 1000);
}

QTEST_MAIN(TestAnimationWriters)
#include "tst_AnimationWriters.moc"
