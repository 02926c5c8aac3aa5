// The card's picture: made at the card's size straight from the encoded capture, and
// the size rule for text recognition read from the header.
#include "capture/card/CaptureCardPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QtEndian>

namespace {
QByteArray encoded(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

quint32 crc(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// A small PNG whose header claims another size: enough for anything that reads only the header.
QByteArray claimingSize(int width, int height) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QByteArray bytes = encoded(image);
    // Signature (8), length (4), "IHDR" (4), then width and height.
    qToBigEndian<quint32>(quint32(width), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(height), bytes.data() + 20);
    qToBigEndian<quint32>(crc(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

QImage halves(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}
} // namespace

class TestCardPicture : public QObject {
    Q_OBJECT
private slots:
    void recognitionSizeRule_data();
    void recognitionSizeRule();
    void fillSize();
    void pngDecodesToTheCardSize();
    void otherFormatsAndGarbage();
    void madeOffTheMainThread();
};

void TestCardPicture::recognitionSizeRule_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("worth");
    QTest::newRow("30 million") << QSize(5000, 6000) << true;
    QTest::newRow("one column more") << QSize(5001, 6000) << false;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("no pixels") << QSize(0, 6000) << false;
}

void TestCardPicture::recognitionSizeRule() {
    QFETCH(QSize, size);
    QFETCH(bool, worth);
    const auto declared = CaptureCardPicture::pixelSize(claimingSize(size.width(), size.height()));
    if (size.isEmpty()) {
        QVERIFY(!declared || !CaptureCardPicture::isWorthRecognizing(*declared));
    } else {
        QCOMPARE(declared, size);
        QCOMPARE(CaptureCardPicture::isWorthRecognizing(*declared), worth);
    }
    QCOMPARE(CaptureCardPicture::isWorthRecognizing(size), worth);
}

void TestCardPicture::fillSize() {
    // 196 × 138 at twice the pixels: a wide picture is as tall as the card, a tall one as wide.
    QCOMPARE(CaptureCardPicture::fillSize(QSize(3840, 2160), 2), QSize(491, 276));
    QCOMPARE(CaptureCardPicture::fillSize(QSize(1000, 4000), 2), QSize(392, 1568));
    // Never enlarged.
    QCOMPARE(CaptureCardPicture::fillSize(QSize(100, 50), 2), QSize(100, 50));
    QCOMPARE(CaptureCardPicture::fillSize(QSize(), 2), QSize());
}

void TestCardPicture::pngDecodesToTheCardSize() {
    const auto picture = CaptureCardPicture::decode(encoded(halves(QSize(1600, 1000))), 2);
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(442, 276));
    QCOMPARE(picture->pixelColor(10, 100), QColor(Qt::red));
    QCOMPARE(picture->pixelColor(430, 100), QColor(Qt::blue));
}

void TestCardPicture::otherFormatsAndGarbage() {
    const auto jpeg = CaptureCardPicture::decode(encoded(halves(QSize(1600, 1000)), "JPEG"), 1);
    QVERIFY(jpeg);
    QVERIFY(std::max(jpeg->width(), jpeg->height()) <= 221 + 1);
    QVERIFY(!CaptureCardPicture::decode(QByteArray("not an image"), 1));
    QVERIFY(!CaptureCardPicture::pixelSize(QByteArray()));
}

void TestCardPicture::madeOffTheMainThread() {
    std::optional<std::optional<QImage>> result;
    QThread* thread = nullptr;
    CaptureCardPicture::make(encoded(halves(QSize(800, 600))), 1, [&](std::optional<QImage> image) {
        result = image;
        thread = QThread::currentThread();
    });
    QTRY_VERIFY(result.has_value());
    QVERIFY(result->has_value());
    QCOMPARE(thread, QCoreApplication::instance()->thread());
}

QTEST_GUILESS_MAIN(TestCardPicture)
#include "tst_card_picture.moc"
