// Every kind of PNG the program writes carries the same colour tag and the pixels it
// was given: screenshots, window captures with their shadow, scroll captures, recorded
// scroll frames, clipboard thumbnails and animation frames.
#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/DropShadowDecorator.h"
#include "clipboard/ThumbnailMaker.h"
#include "media/APNGAnimationWriter.h"
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollSessionRecorder.h"
#include "support/PngChunks.h"

#include "ScrollSynthetic.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {

// A desktop-like picture with a translucent edge when asked, as a window capture has.
QImage picture(int width, int height, bool translucentEdge) {
    QImage image = ScrollSynthetic::texturedPage(width, height, 5);
    if (translucentEdge)
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < 6; ++x)
                row[x] = qPremultiply(qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 40 * x + 10));
        }
    return image;
}

// The chunks that say what colour space the samples are in, in file order.
QList<PNGChunk> colourTag(const PNGChunks& png) {
    QList<PNGChunk> tag;
    for (const PNGChunk& chunk : png.chunks) {
        if (chunk.type == "IDAT")
            break;
        if (chunk.type == "sRGB" || chunk.type == "iCCP" || chunk.type == "gAMA" || chunk.type == "cHRM")
            tag.append(chunk);
    }
    return tag;
}

bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row)
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), size_t(4 * x.width())) != 0)
            return false;
    return true;
}

// What another program might put on the clipboard: Qt's own PNG, tagged or not.
QByteArray foreignPng(QImage image, const QColorSpace& colorSpace) {
    image.setColorSpace(colorSpace);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

QByteArray scrollCapture(QImage* expected) {
    const ScrollSynthetic::Scene scene = ScrollSynthetic::plainScene(240, 1400, 300, 9);
    ScrollStitcher stitcher = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
    for (int top = 0, k = 0; top <= 1100; top += 220)
        stitcher.ingest(scene.frameAt(top, k++));
    *expected = stitcher.finalize();
    return stitcher.encodePNG(64).value_or(QByteArray());
}

QByteArray recordedScrollFrame(const QImage& frame) {
    QTemporaryDir dir;
    const auto recorder = ScrollSessionRecorder::make(dir.path());
    if (!recorder)
        return {};
    recorder->record(frame, QStringLiteral("first"), 0, frame.height(), 1.0);
    recorder->finish();
    QFile file(dir.filePath(ScrollSessionRecorder::frameFileName(0)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray animation(const QImage& firstFrame) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    APNGAnimationWriter writer(&buffer);
    QImage second = firstFrame;
    second.fill(Qt::darkBlue);
    const bool ok = writer.begin(firstFrame.width(), firstFrame.height(), 2) &&
                    writer.addFrame(APNGAnimationWriter::compressedFrame(firstFrame), 0.1) &&
                    writer.addFrame(APNGAnimationWriter::compressedFrame(second), 0.1) && writer.finish();
    return ok ? bytes : QByteArray();
}

} // namespace

class TestOutputPng : public QObject {
    Q_OBJECT
private slots:
    void sameTagAndPixels_data() {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QImage>("expected");

        const QImage screen = picture(160, 90, false);
        QTest::newRow("screenshot") << AnnotationRenderer::renderPNG(AnnotationDocument(screen, 1)) << screen;
        const QImage window = picture(120, 80, true);
        QTest::newRow("translucent window") << AnnotationRenderer::encodePNG(window) << window;
        QTest::newRow("window with its shadow")
            << DropShadowDecorator::decoratePNG(AnnotationRenderer::encodePNG(window), 1)
            << DropShadowDecorator::decorate(window, 1);

        QImage stitched;
        const QByteArray scroll = scrollCapture(&stitched);
        QTest::newRow("scroll capture") << scroll << stitched;
        QTest::newRow("recorded scroll frame") << recordedScrollFrame(window) << window;

        const ThumbnailMaker thumbnails{512};
        QTest::newRow("thumbnail of an untagged image")
            << thumbnails.makePNG(foreignPng(window, QColorSpace())).value_or(QByteArray()) << window;
        QTest::newRow("thumbnail of an image with an sRGB profile")
            << thumbnails.makePNG(foreignPng(screen, QColorSpace::SRgb)).value_or(QByteArray()) << screen;

        QTest::newRow("animation's first frame") << animation(window) << window;
    }
    void sameTagAndPixels() {
        QFETCH(QByteArray, png);
        QFETCH(QImage, expected);
        const PNGChunks chunks = readPNGChunks(png);
        QVERIFY(chunks.complete);
        // One tag for every file: the sRGB chunk with the perceptual intent, nothing else.
        const QList<PNGChunk> tag = colourTag(chunks);
        QCOMPARE(tag.size(), 1);
        QCOMPARE(tag.first().type, QByteArray("sRGB"));
        QCOMPARE(tag.first().data, QByteArray(1, char(0)));
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
        QVERIFY(samePixels(decoded, expected));
    }

    // A picture in another colour space keeps its profile through a thumbnail.
    void thumbnailsKeepOtherProfiles() {
        const QImage image = picture(50, 40, false);
        const std::optional<QByteArray> png =
            ThumbnailMaker{512}.makePNG(foreignPng(image, QColorSpace::DisplayP3));
        QVERIFY(png);
        const QList<PNGChunk> tag = colourTag(readPNGChunks(*png));
        QCOMPARE(tag.size(), 1);
        QCOMPARE(tag.first().type, QByteArray("iCCP"));
        const QImage decoded = QImage::fromData(*png, "PNG");
        QCOMPARE(decoded.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        QVERIFY(samePixels(decoded, image));
    }
};

QTEST_MAIN(TestOutputPng)
#include "tst_output_png.moc"
