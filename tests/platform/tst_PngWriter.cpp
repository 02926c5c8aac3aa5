// The PNG writer: every pixel format in and out, the colour tag, streaming in windows of
// bands, and failures that must not leave a file looking whole.
#include "platform/PngWriter.h"
#include "support/PngChunks.h"

#include <QBuffer>
#include <QColorSpace>
#include <QTest>
#include <QThreadPool>
#include <cstring>
#include <zlib.h>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Deterministic pixels with every alpha from 0 to 255 (when `translucent`) and colours
// that differ from row to row, so that each filter type gets used.
QImage pattern(int width, int height, bool translucent) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = translucent ? (x * 37 + y * 11) % 256 : 255;
            row[x] = qRgba((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256, alpha);
        }
    }
    return image;
}

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Same size and the same 8-bit premultiplied pixels, whatever the storage and colour space.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage x = premultiplied(a), y = premultiplied(b);
    for (int row = 0; row < x.height(); ++row)
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), size_t(4 * x.width())) != 0)
            return false;
    return true;
}

QByteArray colourChunkTypes(const PNGChunks& png) {
    QByteArray types;
    for (const PNGChunk& chunk : png.chunks)
        if (chunk.type == "sRGB" || chunk.type == "iCCP" || chunk.type == "gAMA" || chunk.type == "cHRM")
            types += chunk.type + ' ';
    return types.trimmed();
}

QByteArray imageData(const PNGChunks& png) {
    QByteArray data;
    for (const PNGChunk& chunk : png.ofType("IDAT"))
        data += chunk.data;
    return data;
}

// The global pool's size for a scope: the writer splits its rows by it.
class ThreadCount {
public:
    explicit ThreadCount(int count) : saved_(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(count);
    }
    ~ThreadCount() { QThreadPool::globalInstance()->setMaxThreadCount(saved_); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

private:
    int saved_;
};

// Accepts `limit` bytes, then fails every write.
class FailingDevice final : public QIODevice {
public:
    explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        if (written_ + length > limit_)
            return -1;
        written_ += length;
        return length;
    }

private:
    qint64 limit_;
    qint64 written_ = 0;
};

} // namespace

class TestPngWriter : public QObject {
    Q_OBJECT
private slots:
    void formatsRoundTrip_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<int>("colourType");
        QTest::newRow("premultiplied ARGB32") << QImage::Format_ARGB32_Premultiplied << true << 6;
        QTest::newRow("straight ARGB32") << QImage::Format_ARGB32 << true << 6;
        QTest::newRow("opaque ARGB32 becomes RGB") << QImage::Format_ARGB32_Premultiplied << false << 2;
        QTest::newRow("RGB32") << QImage::Format_RGB32 << false << 2;
        QTest::newRow("premultiplied RGBA bytes") << QImage::Format_RGBA8888_Premultiplied << true << 6;
        QTest::newRow("straight RGBA bytes") << QImage::Format_RGBA8888 << true << 6;
        QTest::newRow("RGBX bytes") << QImage::Format_RGBX8888 << false << 2;
        QTest::newRow("RGB888 is converted") << QImage::Format_RGB888 << false << 2;
        QTest::newRow("grey is converted") << QImage::Format_Grayscale8 << false << 2;
        QTest::newRow("16-bit RGBA is converted") << QImage::Format_RGBA64 << true << 6;
    }
    void formatsRoundTrip() {
        QFETCH(QImage::Format, format);
        QFETCH(bool, translucent);
        QFETCH(int, colourType);
        const QImage image = pattern(53, 29, translucent).convertToFormat(format);
        const QByteArray png = PngWriter::encode(image);
        const PNGChunks chunks = readPNGChunks(png);
        QVERIFY(chunks.complete);
        QCOMPARE(chunks.chunks.first().type, QByteArray("IHDR"));
        QCOMPARE(int(chunks.chunks.first().data.at(9)), colourType);
        for (const PNGChunk& chunk : chunks.chunks)
            QVERIFY2(chunk.crcValid, chunk.type.constData());
        const QImage decoded = QImage::fromData(png, "PNG");
        // What the image shows, whatever its storage: converting to 8-bit premultiplied
        // rounds the same way on both sides.
        QVERIFY(samePixels(decoded, image));
    }

    void colourTag_data() {
        QTest::addColumn<QColorSpace>("colorSpace");
        QTest::addColumn<QByteArray>("chunks");
        QTest::newRow("none counts as sRGB") << QColorSpace() << QByteArray("sRGB");
        QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb) << QByteArray("sRGB");
        QTest::newRow("linear sRGB") << QColorSpace(QColorSpace::SRgbLinear) << QByteArray("iCCP");
        QTest::newRow("Display P3") << QColorSpace(QColorSpace::DisplayP3) << QByteArray("iCCP");
        QTest::newRow("Adobe RGB") << QColorSpace(QColorSpace::AdobeRgb) << QByteArray("iCCP");
    }
    void colourTag() {
        QFETCH(QColorSpace, colorSpace);
        QFETCH(QByteArray, chunks);
        QImage image = pattern(20, 10, false);
        image.setColorSpace(colorSpace);
        const QByteArray png = PngWriter::encode(image);
        const PNGChunks walked = readPNGChunks(png);
        QCOMPARE(colourChunkTypes(walked), chunks);
        // Readers only honour the tag ahead of the image data.
        QCOMPARE(walked.chunks.at(1).type, chunks);
        if (chunks == "sRGB")
            QCOMPARE(walked.chunks.at(1).data, QByteArray(1, char(0))); // perceptual intent
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.colorSpace(), colorSpace.isValid() ? colorSpace : QColorSpace(QColorSpace::SRgb));
        QVERIFY(samePixels(decoded, image));
    }

    // Rows appended in any grouping make the same file as the whole image at once, and
    // a tall image leaves the writer as several windows of image data.
    void streamsInWindows() {
        const ThreadCount threads(4); // windows of four bands
        const QImage image = premultiplied(pattern(256, 10000, true));
        const QByteArray whole = PngWriter::encode(image);
        QByteArray streamed;
        QBuffer buffer(&streamed);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        PngWriter writer(&buffer, image.size(), PngWriter::Samples::rgba);
        int y = 0;
        for (int step : {1, 7, 1000, 1, 2991}) {
            QVERIFY(writer.appendRows(image.copy(0, y, image.width(), step)));
            y += step;
        }
        for (; y < image.height(); ++y)
            QVERIFY(writer.appendRows(image.constScanLine(y), image.bytesPerLine(), 1, image.format()));
        QVERIFY(writer.finish());
        QCOMPARE(streamed, whole);

        const PNGChunks chunks = readPNGChunks(whole);
        QVERIFY(chunks.ofType("IDAT").size() > 1);
        QCOMPARE(chunks.chunks.last().type, QByteArray("IEND"));
        QCOMPARE(PngWriter::compressedRows(image, PngWriter::Samples::rgba), imageData(chunks));
        QVERIFY(samePixels(QImage::fromData(whole, "PNG"), image));
    }

    // Rows split into bands deflated on several threads, each band continuing the one
    // before, decode to the same pixels and inflate as one checked zlib stream: whatever
    // the size, wherever a band or window of bands ends.
    void bandsDecodeToSamePixels_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("translucent");
        // On three threads a band holds at most 349 opaque rows 1001 pixels wide, so 1047 rows
        // fill a window exactly and 2000 leave a short last window and band.
        const struct {
            const char* name;
            QSize size;
        } sizes[] = {{"one pixel", {1, 1}},
                     {"one row", {4099, 1}},
                     {"one column", {1, 5001}},
                     {"bands in one window", {1001, 777}},
                     {"window filled exactly", {1001, 1047}},
                     {"windows and a short last band", {1001, 2000}}};
        for (const auto& entry : sizes)
            for (bool translucent : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(entry.name),
                                                                      translucent ? "alpha" : "opaque")))
                    << entry.size << translucent;
    }
    void bandsDecodeToSamePixels() {
        QFETCH(QSize, size);
        QFETCH(bool, translucent);
        const ThreadCount threads(3);
        const QImage image = premultiplied(pattern(size.width(), size.height(), translucent));
        const QByteArray png = PngWriter::encode(image);
        const PNGChunks chunks = readPNGChunks(png);
        QVERIFY(chunks.complete);
        QCOMPARE(int(chunks.chunks.first().data.at(9)), translucent ? 6 : 2);

        // The whole stream inflates, its checksum holds, and it ends where the rows do.
        const QByteArray deflated = imageData(chunks);
        const qsizetype rowBytes = qsizetype(size.width()) * (translucent ? 4 : 3) + 1;
        QByteArray rows(rowBytes * size.height() + 1, Qt::Uninitialized);
        uLongf length = uLongf(rows.size());
        QCOMPARE(uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
                            reinterpret_cast<const Bytef*>(deflated.constData()), uLong(deflated.size())),
                 Z_OK);
        QCOMPARE(qsizetype(length), rowBytes * size.height());

        QVERIFY(samePixels(QImage::fromData(png, "PNG"), image));
    }

    void failures_data() {
        QTest::addColumn<QString>("failure");
        for (const char* failure :
             {"too many rows", "narrower rows", "finished early", "device fails in the header",
              "device fails in the rows", "no device", "no rows"})
            QTest::newRow(failure) << QString::fromLatin1(failure);
    }
    void failures() {
        QFETCH(QString, failure);
        const QImage image = pattern(64, 600, false);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FailingDevice early(20), late(100);
        QIODevice* device = &buffer;
        if (failure == "device fails in the header")
            device = &early;
        else if (failure == "device fails in the rows")
            device = &late;
        else if (failure == "no device")
            device = nullptr;
        const QSize size = failure == "no rows" ? QSize(64, 0) : image.size();
        PngWriter writer(device, size, PngWriter::Samples::rgb);
        if (failure == "too many rows")
            QVERIFY(!writer.appendRows(pattern(64, 601, false)));
        else if (failure == "narrower rows")
            QVERIFY(!writer.appendRows(pattern(63, 600, false)));
        else if (failure == "finished early")
            QVERIFY(writer.appendRows(image.copy(0, 0, 64, 599)));
        else
            writer.appendRows(image);
        QVERIFY(!writer.finish());
        QVERIFY(!writer.ok());
        // A failure sticks: nothing after it completes the file.
        QVERIFY(!writer.appendRows(image.copy(0, 599, 64, 1)));
        QVERIFY(!writer.finish());
        QVERIFY(!readPNGChunks(bytes).ofType("IEND").size());
    }

    void nothingToWrite() {
        QVERIFY(PngWriter::encode(QImage()).isEmpty());
        QVERIFY(PngWriter::encode(QImage(0, 5, QImage::Format_RGB32)).isEmpty());
        QVERIFY(PngWriter::compressedRows(QImage(), PngWriter::Samples::rgba).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPngWriter)
#include "tst_PngWriter.moc"
