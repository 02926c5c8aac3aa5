// Image import: decoding limits, kept bytes, orientation, clipboard sources and placement.
#include "ImportTestSupport.h"
#include "editor/session/AnnotationImageImport.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/FakeClipboard.h"
#include "support/LargestAllocation.h"

#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

namespace {

bool decodes(const QByteArray& format) {
    return QImageReader::supportedImageFormats().contains(format) &&
           QImageWriter::supportedImageFormats().contains(format);
}

} // namespace

class TestEditorImport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray photo = encodedPicture(noisePicture(400, 300), "png");
    QByteArray clipboardPng = encodedPicture(noisePicture(64, 48, 11), "png");

    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // One item per offer: "file:<name>" a file of the folder, "url:<url>", or picture data
    // ("png", "jpeg", "tiff") or plain text ("text").
    QList<ClipboardItem> items(const QStringList& offers) const {
        QList<ClipboardItem> result;
        const QImage small = noisePicture(64, 48, 11);
        for (const QString& offer : offers) {
            ClipboardItem item;
            if (offer.startsWith("file:"))
                item.setData(QUrl::fromLocalFile(path(offer.mid(5))).toEncoded(), ClipboardTypes::fileURL);
            else if (offer.startsWith("url:"))
                item.setData(offer.mid(4).toUtf8(), ClipboardTypes::fileURL);
            else if (offer == "png")
                item.setData(clipboardPng, ClipboardTypes::png);
            else if (offer == "jpeg")
                item.setData(encodedPicture(small, "jpeg"), "image/jpeg");
            else if (offer == "tiff")
                item.setData(encodedPicture(small, "tiff"), "image/tiff");
            else
                item.setString("a few words", ClipboardTypes::plainText);
            result.append(item);
        }
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        write("photo.png", photo);
        write("picture.txt", photo);
        write("notes.png", "not a picture, whatever the name says");
        write("broken.png", photo.left(photo.size() / 2));
        // Sparse: a real picture at the start, then more than the limit allows.
        write("huge.png", photo);
        QFile huge(path("huge.png"));
        QVERIFY(huge.resize(AnnotationImageImport::maxFileBytes + 1));
    }

    void maxPixelForCanvas_data() {
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<int>("expected");
        QTest::newRow("twice the longer side") << QSizeF(300, 200) << 600;
        QTest::newRow("at least 256") << QSizeF(100, 50) << 256;
        QTest::newRow("at most 4096") << QSizeF(3000, 1000) << 4096;
        QTest::newRow("rounded up first") << QSizeF(10, 128.2) << 258;
    }
    void maxPixelForCanvas() {
        QFETCH(QSizeF, canvas);
        QFETCH(int, expected);
        QCOMPARE(AnnotationImageImport::maxPixelForCanvas(canvas), expected);
    }

    void fromEncoded_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("needsFormat");
        QTest::addColumn<int>("maxPixel");
        QTest::addColumn<QSize>("expected"); // invalid: nothing imported
        QTest::addColumn<bool>("keepsBytes");
        const QImage picture = noisePicture(400, 300);
        const QByteArray png = encodedPicture(picture, "png");
        QTest::newRow("upright png that fits keeps its bytes")
            << png << QByteArray() << 1000 << QSize(400, 300) << true;
        QTest::newRow("png larger than the bound is scaled down")
            << encodedPicture(halvesPicture(2500, 1500), "png") << QByteArray() << 500 << QSize(500, 300)
            << false;
        QTest::newRow("jpeg that fits becomes png")
            << encodedPicture(picture, "jpeg") << QByteArray() << 1000 << QSize(400, 300) << false;
        const QByteArray jpeg = encodedPicture(picture, "jpeg");
        QTest::newRow("truncated jpeg")
            << jpeg.left(jpeg.size() * 3 / 4) << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("jpeg with bytes after its end")
            << jpeg + QByteArray("trailing bytes") << QByteArray() << 1000 << QSize(400, 300) << false;
        QTest::newRow("tiff") << (decodes("tiff") ? encodedPicture(picture, "tiff") : QByteArray())
                              << QByteArray("tiff") << 1000 << QSize(400, 300) << false;
        QTest::newRow("webp scaled down")
            << (decodes("webp") ? encodedPicture(picture, "webp") : QByteArray()) << QByteArray("webp") << 200
            << QSize(200, 150) << false;
        QTest::newRow("header claiming width 0")
            << pngClaimingSize(png, 0, 300) << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("truncated png")
            << png.left(png.size() / 2) << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("truncated png that needs scaling")
            << png.left(png.size() / 2) << QByteArray() << 100 << QSize() << false;
        const QImage noise = noisePicture(40, 40);
        const QByteArray garbage(reinterpret_cast<const char*>(noise.constBits()), noise.sizeInBytes());
        QTest::newRow("png with garbage after its header")
            << png.left(33) + garbage << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("text") << QByteArray("just some words") << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("dimensions beyond the pixel cap")
            << hugeBlankPng(20000, 10000) << QByteArray() << 1000 << QSize() << false;
        QTest::newRow("header claiming enormous dimensions")
            << pngClaimingSize(png, 1u << 30, 1u << 30) << QByteArray() << 1000 << QSize() << false;
    }
    void fromEncoded() {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, needsFormat);
        QFETCH(int, maxPixel);
        QFETCH(QSize, expected);
        QFETCH(bool, keepsBytes);
        if (!needsFormat.isEmpty() && !decodes(needsFormat))
            QSKIP("the image-format plugins are not installed");
        const auto image = AnnotationImageImport::payloadFromEncoded(data, maxPixel);
        if (!expected.isValid()) {
            QVERIFY(!image);
            return;
        }
        QVERIFY(image);
        QCOMPARE(image->pixelSize().toSize(), expected);
        QCOMPARE(image->data == data, keepsBytes);
        QVERIFY(image->data.startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(image->data, "PNG").size(), expected);
        QVERIFY(!image->id.isNull());
    }

    // A chunk's length field sizes nothing: a picture whose chunk claims more than follows is
    // refused before the decoder allocates the claim (256 MB here).
    void chunkClaimsAreNotAllocated_data() {
        QTest::addColumn<int>("maxPixel"); // 0: opened whole, as a pasted picture is
        QTest::newRow("kept as it came") << 1000;
        QTest::newRow("scaled down") << 100;
        QTest::newRow("opened whole") << 0;
    }
    void chunkClaimsAreNotAllocated() {
        QFETCH(int, maxPixel);
        QByteArray claim(4, '\0');
        qToBigEndian(quint32(1u << 28), claim.data());
        claim += QByteArray("eXIf") + QByteArray(32, 'x');
        const QByteArray png = photo.left(33) + claim + photo.mid(33);
        if (LargestAllocation::available())
            QVERIFY(LargestAllocation::reset());
        if (maxPixel > 0)
            QVERIFY(!AnnotationImageImport::payloadFromEncoded(png, maxPixel));
        else
            QVERIFY(!AnnotationImageImport::decodeImage(png));
        if (LargestAllocation::available())
            QVERIFY2(LargestAllocation::since() < 16 * 1024 * 1024,
                     qPrintable(QString::number(LargestAllocation::since())));
    }

    // The decoder's own allocation limit holds for formats it cannot scale while decoding.
    void allocationLimitRefusesLargeDecodes() {
        QImage picture(2000, 2000, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QByteArray bmp = encodedPicture(picture, "bmp");
        QVERIFY(AnnotationImageImport::payloadFromEncoded(bmp, 500));
        const int before = QImageReader::allocationLimit();
        const auto restore = qScopeGuard([before] { QImageReader::setAllocationLimit(before); });
        QImageReader::setAllocationLimit(4);
        QVERIFY(!AnnotationImageImport::payloadFromEncoded(bmp, 500));
    }

    void orientationIsApplied_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("jpeg");
        QTest::newRow("png") << QByteArray("png");
    }
    void orientationIsApplied() {
        QFETCH(QByteArray, format);
        const QByteArray stored = encodedPicture(halvesPicture(40, 20), format);
        const QByteArray data =
            format == "png" ? pngWithOrientation(stored, 6) : jpegWithOrientation(stored, 6);
        const auto image = AnnotationImageImport::payloadFromEncoded(data, 1000);
        QVERIFY(image);
        QCOMPARE(image->pixelSize().toSize(), QSize(20, 40));
        QVERIFY(image->data != data);
        // A quarter turn clockwise puts the left half on top.
        const QImage upright = QImage::fromData(image->data, "PNG");
        QVERIFY(qRed(upright.pixel(10, 5)) > 200 && qBlue(upright.pixel(10, 5)) < 60);
        QVERIFY(qBlue(upright.pixel(10, 35)) > 200 && qRed(upright.pixel(10, 35)) < 60);
        // The full-size reader turns it the same way.
        const auto whole = AnnotationImageImport::decodeImage(data);
        QVERIFY(whole);
        QCOMPARE(whole->size(), QSize(20, 40));
        QVERIFY(qRed(whole->pixel(10, 5)) > 200 && qBlue(whole->pixel(10, 35)) > 200);
    }

    void fromClipboard_data() {
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<bool>("importable");
        QTest::addColumn<QSize>("expected");   // invalid: nothing imported
        QTest::addColumn<QString>("keptFrom"); // whose bytes the picture keeps
        QTest::newRow("image file") << QStringList{"file:photo.png"} << true << QSize(400, 300) << "photo";
        QTest::newRow("image file named as text")
            << QStringList{"file:picture.txt"} << true << QSize(400, 300) << "photo";
        QTest::newRow("text file named as png") << QStringList{"file:notes.png"} << false << QSize() << "";
        QTest::newRow("text file named as png, png data beside")
            << QStringList{"file:notes.png", "png"} << true << QSize(64, 48) << "png";
        QTest::newRow("file over the size limit") << QStringList{"file:huge.png"} << false << QSize() << "";
        QTest::newRow("file over the size limit, png data beside")
            << QStringList{"file:huge.png", "png"} << true << QSize(64, 48) << "png";
        QTest::newRow("missing file") << QStringList{"file:gone.png"} << false << QSize() << "";
        QTest::newRow("remote url") << QStringList{"url:https://example.com/photo.png"} << false << QSize()
                                    << "";
        QTest::newRow("file url of another host")
            << QStringList{"url:file://elsewhere/tmp/photo.png"} << false << QSize() << "";
        QTest::newRow("broken image file falls back to png data")
            << QStringList{"file:broken.png", "png"} << true << QSize(64, 48) << "png";
        QTest::newRow("png preferred over jpeg offered first")
            << QStringList{"jpeg", "png"} << true << QSize(64, 48) << "png";
        QTest::newRow("jpeg data") << QStringList{"jpeg"} << true << QSize(64, 48) << "";
        QTest::newRow("tiff data") << QStringList{"tiff"} << true << QSize(64, 48) << "";
        QTest::newRow("plain text") << QStringList{"text"} << false << QSize() << "";
        QTest::newRow("empty") << QStringList{} << false << QSize() << "";
    }
    void fromClipboard() {
        QFETCH(QStringList, offers);
        QFETCH(bool, importable);
        QFETCH(QSize, expected);
        QFETCH(QString, keptFrom);
        if (offers.contains("tiff") && !decodes("tiff"))
            QSKIP("the image-format plugins are not installed");
        FakeClipboard clipboard;
        clipboard.simulateForeignWrite(items(offers));
        QCOMPARE(AnnotationImageImport::canImport(clipboard), importable);
        const auto image = AnnotationImageImport::payload(clipboard, 1000);
        QCOMPARE(image.has_value(), expected.isValid());
        if (!image)
            return;
        QCOMPARE(image->pixelSize().toSize(), expected);
        if (keptFrom == "photo")
            QCOMPARE(image->data, photo);
        else if (keptFrom == "png")
            QCOMPARE(image->data, clipboardPng);
        else
            QVERIFY(image->data.startsWith("\x89PNG"));
    }

    void draggedTypesStartWithFileURLs() {
        const QStringList types = AnnotationImageImport::draggedTypes();
        QCOMPARE(types.first(), ClipboardTypes::fileURL);
        QVERIFY(types.contains(ClipboardTypes::png));
        QVERIFY(types.contains("image/jpeg"));
        QVERIFY(!types.contains("image/png"));
    }

    void placement_data() {
        QTest::addColumn<QSizeF>("pixels");
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<QPointF>("anchor"); // (-1, -1): none
        QTest::addColumn<double>("pointsPerPixel");
        QTest::addColumn<QRectF>("expected");
        const QPointF none(-1, -1);
        QTest::newRow("half the canvas, centred")
            << QSizeF(2000, 1000) << QSizeF(800, 600) << none << 1.0 << QRectF(200, 200, 400, 200);
        QTest::newRow("never enlarged")
            << QSizeF(100, 50) << QSizeF(800, 600) << none << 1.0 << QRectF(350, 275, 100, 50);
        QTest::newRow("points per pixel")
            << QSizeF(400, 200) << QSizeF(800, 600) << none << 0.5 << QRectF(300, 250, 200, 100);
        QTest::newRow("anchor near the right edge stays inside")
            << QSizeF(2000, 1000) << QSizeF(800, 600) << QPointF(790, 300) << 1.0
            << QRectF(400, 200, 400, 200);
        QTest::newRow("anchor beyond the top-left stays inside")
            << QSizeF(100, 50) << QSizeF(800, 600) << QPointF(-30, -30) << 1.0 << QRectF(0, 0, 100, 50);
        QTest::newRow("halves rounded away from zero")
            << QSizeF(101, 51) << QSizeF(800, 600) << QPointF(100, 100) << 1.0 << QRectF(50, 75, 101, 51);
        QTest::newRow("no pixels") << QSizeF(0, 50) << QSizeF(800, 600) << none << 1.0 << QRectF();
        QTest::newRow("no canvas") << QSizeF(100, 50) << QSizeF(800, 0) << none << 1.0 << QRectF();
    }
    void placement() {
        QFETCH(QSizeF, pixels);
        QFETCH(QSizeF, canvas);
        QFETCH(QPointF, anchor);
        QFETCH(double, pointsPerPixel);
        QFETCH(QRectF, expected);
        const auto given = anchor == QPointF(-1, -1) ? std::nullopt : std::optional(anchor);
        QCOMPARE(AnnotationImageImport::placement(pixels, canvas, given, pointsPerPixel), expected);
    }
};

QTEST_MAIN(TestEditorImport)
#include "tst_editor_import.moc"
