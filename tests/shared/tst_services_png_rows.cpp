// PNG data decoded row by row to a smaller size: every row exactly as it was stored
// (within premultiplying), the shrunk picture as a smooth scale makes it, and damaged
// data refused.
#include "platform/PngWriter.h"
#include "shared/services/PngMemoryRows.h"
#include "shared/services/PngRowDownsampler.h"
#include "support/LargestAllocation.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>
#include <cstring>

namespace {

// Panels, text-like strokes and noise, as on a screen; with `translucent`, an alpha that
// runs across the picture and transparent holes.
QImage screenLike(QSize size, bool translucent) {
    QImage image(size, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool stroke = (y / 3) % 9 == 0 && (x / 5) % 7 != 0;
            const int panel = (x / 160 + y / 120) % 3;
            const int noise = int(random.bounded(9));
            const int alpha = !translucent                 ? 255
                              : (x / 16 + y / 16) % 5 == 0 ? 0
                                                           : 40 + (x * 215) / size.width();
            row[x] = stroke ? qRgba(30, 30, 30, alpha)
                            : qRgba(230 - panel * 60 + noise, 235 - panel * 20, 240 - noise * 3, alpha);
        }
    }
    return translucent ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Crossing gradients with a little noise, like a photograph: rows that predict best from
// the pixels left, above and above-left.
QImage gradients(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(
                x, y, qRgb((x + y) / 8 % 256, (x * 2 + int(random.bounded(5))) % 256, (y * 3 + x / 3) % 256));
    return image;
}

QByteArray encodedByQt(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage premultiplied(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest difference of any channel of any pixel; -1 for different sizes.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((a.pixel(x, y) >> shift) & 0xff) -
                                                     int((b.pixel(x, y) >> shift) & 0xff)));
    return largest;
}

// A PNG put together here, so that each part can be damaged on its own: the image's rows
// unfiltered (filter type 0, which `filterOfRow` may replace), deflated and cut into image
// data chunks of `chunkBytes`, with `beforeData` chunks after the header.
struct HandMade {
    QImage image; // RGB888 or RGBA8888
    int chunkBytes = 8192;
    QByteArray beforeData;
    int rowsStored = -1; // all
    std::function<void(QByteArray& zlib)> damageStream;
    int filterOfRow = -1;
    char filter = 0;
    bool withEnd = true;

    QByteArray bytes() const {
        const bool alpha = image.format() == QImage::Format_RGBA8888;
        const qsizetype rowBytes = qsizetype(image.width()) * (alpha ? 4 : 3);
        QByteArray rows;
        const int count = rowsStored < 0 ? image.height() : rowsStored;
        for (int y = 0; y < count; ++y) {
            rows.append(y == filterOfRow ? filter : '\0');
            rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
        }
        QByteArray zlib = qCompress(rows).mid(4); // past Qt's length prefix: a zlib stream
        if (damageStream)
            damageStream(zlib);
        QByteArray header(13, '\0');
        qToBigEndian<quint32>(quint32(image.width()), header.data());
        qToBigEndian<quint32>(quint32(image.height()), header.data() + 4);
        header[8] = 8;
        header[9] = alpha ? 6 : 2;
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png += PngWriter::chunk("IHDR", header) + beforeData;
        for (qsizetype at = 0; at < zlib.size(); at += chunkBytes)
            png += PngWriter::chunk("IDAT", zlib.mid(at, chunkBytes));
        if (withEnd)
            png += PngWriter::chunk("IEND", {});
        return png;
    }
};

HandMade handMade(QSize size, bool alpha = false) {
    HandMade made;
    made.image =
        screenLike(size, alpha).convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return made;
}

// Large enough that the inflating runs on its own thread.
constexpr QSize large(1100, 700);

} // namespace

class TestPngRows : public QObject {
    Q_OBJECT
private slots:
    void everyRowAsStored_data();
    void everyRowAsStored();
    void shrinksAsASmoothScale_data();
    void shrinksAsASmoothScale();
    void damagedDataGivesNothing_data();
    void damagedDataGivesNothing();
    void claimedChunkLengthIsNotAllocated_data();
    void claimedChunkLengthIsNotAllocated();
};

void TestPngRows::everyRowAsStored_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QImage>("source");
    // Premultiplying rounds: the toolkit's conversion is off by one at times.
    QTest::addColumn<int>("tolerance");
    const QImage small = screenLike(QSize(60, 40), false);
    const QImage opaque = screenLike(large, false);
    const QImage translucent = screenLike(large, true);
    QTest::newRow("small RGB") << encodedByQt(small) << small << 0;
    QTest::newRow("RGB") << encodedByQt(opaque) << opaque << 0;
    QTest::newRow("RGBA") << encodedByQt(translucent) << translucent << 1;
    QTest::newRow("photograph-like") << encodedByQt(gradients(large)) << gradients(large) << 0;
    // The program's writer joins deflated bands into one stream.
    QTest::newRow("program's RGB") << PngWriter::encode(opaque) << opaque << 0;
    QTest::newRow("program's RGBA") << PngWriter::encode(translucent) << translucent << 1;
    HandMade made = handMade(QSize(90, 50), true);
    made.chunkBytes = 1;
    QTest::newRow("one-byte chunks") << made.bytes() << made.image << 1;
    made = handMade(large);
    made.withEnd = false;
    QTest::newRow("no end chunk") << made.bytes() << made.image << 0;
}

void TestPngRows::everyRowAsStored() {
    QFETCH(QByteArray, png);
    QFETCH(QImage, source);
    QFETCH(int, tolerance);
    QVERIFY(PngMemoryRows::layout(png));
    const auto decoded = PngRowDownsampler::decode(png, source.size());
    QVERIFY(decoded);
    const int difference =
        largestDifference(*decoded, source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QVERIFY2(difference >= 0 && difference <= tolerance, qPrintable(QString::number(difference)));
}

void TestPngRows::shrinksAsASmoothScale_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("fromDevice");
    const QByteArray screen = encodedByQt(screenLike(QSize(1600, 1000), false));
    QTest::newRow("screen to a card") << screen << QSize(442, 276) << false;
    QTest::newRow("screen, uneven factors") << screen << QSize(333, 217) << false;
    QTest::newRow("translucent") << encodedByQt(screenLike(large, true)) << QSize(301, 191) << false;
    QTest::newRow("screen from a device") << screen << QSize(442, 276) << true;
    // Layouts the in-memory reader leaves to libpng.
    QTest::newRow("palette") << encodedByQt(screenLike(large, false).convertToFormat(QImage::Format_Indexed8))
                             << QSize(301, 191) << false;
    HandMade keyed = handMade(large);
    keyed.beforeData = PngWriter::chunk("tRNS", QByteArray("\0\x1e\0\x1e\0\x1e", 6)); // the strokes
    QTest::newRow("colour key") << keyed.bytes() << QSize(301, 191) << false;
}

void TestPngRows::shrinksAsASmoothScale() {
    QFETCH(QByteArray, png);
    QFETCH(QSize, target);
    QFETCH(bool, fromDevice);
    const QImage reference =
        premultiplied(png).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::optional<QImage> shrunk;
    if (fromDevice) {
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        shrunk = PngRowDownsampler::decode(buffer, target);
    } else {
        shrunk = PngRowDownsampler::decode(png, target);
    }
    QVERIFY(shrunk);
    QCOMPARE(shrunk->format(), QImage::Format_ARGB32_Premultiplied);
    const int difference = largestDifference(*shrunk, reference);
    QVERIFY2(difference >= 0 && difference <= 2, qPrintable(QString::number(difference)));
}

void TestPngRows::damagedDataGivesNothing_data() {
    QTest::addColumn<QByteArray>("png");
    const QByteArray whole = encodedByQt(screenLike(large, false));
    QByteArray badCrc = whole;
    // The last image data chunk's CRC, just before the end chunk's 12 bytes.
    badCrc[badCrc.size() - 13] = char(badCrc[badCrc.size() - 13] ^ 0x01);
    QTest::newRow("image data CRC") << badCrc;
    QTest::newRow("cut inside the image data") << whole.left(whole.size() / 2);
    HandMade made = handMade(large);
    made.rowsStored = large.height() - 1;
    QTest::newRow("a row short") << made.bytes();
    made = handMade(large, true);
    made.filterOfRow = 600;
    made.filter = 5;
    QTest::newRow("unknown filter late in the image") << made.bytes();
    made = handMade(large);
    made.damageStream = [](QByteArray& zlib) { zlib[zlib.size() - 1] = char(zlib[zlib.size() - 1] ^ 0x10); };
    QTest::newRow("stream checksum") << made.bytes();
    made = handMade(QSize(40, 30));
    made.damageStream = [](QByteArray& zlib) { zlib[0] = 0x79; }; // not deflate
    QTest::newRow("stream header") << made.bytes();
    QTest::newRow("no image data") << whole.left(33) + PngWriter::chunk("IEND", {});
}

void TestPngRows::damagedDataGivesNothing() {
    QFETCH(QByteArray, png);
    QVERIFY(!PngRowDownsampler::decode(png, QSize(100, 60)));
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(!PngRowDownsampler::decode(buffer, QSize(100, 60)));
}

void TestPngRows::claimedChunkLengthIsNotAllocated_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("decodes");
    const QByteArray whole = encodedByQt(QImage(6, 6, QImage::Format_RGB32));
    const qsizetype afterHeader = 8 + 12 + 13;
    // A chunk whose length field claims 1.4 GB, followed by a few bytes and the image.
    QByteArray claim(8, '\0');
    qToBigEndian<quint32>(0x52ce1ce9, claim.data());
    for (const char* type : {"eXIf", "iCCP", "zTXt", "tEXt", "iTXt", "sPLT", "prVt"}) {
        std::memcpy(claim.data() + 4, type, 4);
        QTest::newRow(type) << whole.left(afterHeader) + claim + whole.mid(afterHeader) << false;
    }
    // A large real one is skipped, and the picture still reads.
    const QByteArray large = PngWriter::chunk("eXIf", QByteArray(9 * 1024 * 1024, 'M'));
    QTest::newRow("large real chunk") << whole.left(afterHeader) + large + whole.mid(afterHeader) << true;
}

void TestPngRows::claimedChunkLengthIsNotAllocated() {
    if (!LargestAllocation::available())
        QSKIP("needs the AddressSanitizer allocator to see every allocation");
    QFETCH(QByteArray, png);
    QFETCH(bool, decodes);
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(LargestAllocation::reset());
    const auto image = PngRowDownsampler::decode(buffer, QSize(3, 3));
    const std::size_t largest = LargestAllocation::since();
    QCOMPARE(image.has_value(), decodes);
    // A 6 x 6 picture read into 3 x 3 needs buffers of a few kilobytes, whatever a chunk claims.
    QVERIFY2(largest < 1024 * 1024, qPrintable(QString::number(largest)));
}

QTEST_GUILESS_MAIN(TestPngRows)
#include "tst_services_png_rows.moc"
