#include "ServicesImages.h"
#include "shared/services/ImageDownsampler.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

QUrl writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

class TestServicesDownsampling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void downsamplesKeepingTheNaturalSize_data();
    void downsamplesKeepingTheNaturalSize();
    void neverEnlarges();
    void pngDecodesRowByRow_data();
    void pngDecodesRowByRow();
    void orientationSix();
    void everyExifOrientation_data();
    void everyExifOrientation();
    void uprightFilesDecodeAsStored();
    void dataThatIsNoImageGivesNothing();
    void naturalSizeRules();
    void rasterizesDocuments();

private:
    QTemporaryDir dir_;
    QByteArray rotatedJpeg_;
};

void TestServicesDownsampling::initTestCase() {
    QVERIFY(dir_.isValid());
    rotatedJpeg_ = ServicesImages::encoded(ServicesImages::twoColour(400, 300), "jpeg",
                                           QImageIOHandler::TransformationRotate90);
}

void TestServicesDownsampling::downsamplesKeepingTheNaturalSize_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << QByteArray("jpeg");
    QTest::newRow("png") << QByteArray("png");
}

void TestServicesDownsampling::downsamplesKeepingTheNaturalSize() {
    QFETCH(QByteArray, format);
    const QByteArray data =
        ServicesImages::encoded(ServicesImages::twoColour(4000, 3000), format.constData());
    const auto fromData = ImageDownsampler::downsample(data, 512);
    QVERIFY(fromData);
    QCOMPARE(fromData->image.size(), QSize(512, 384));
    QCOMPARE(fromData->size, QSizeF(4000, 3000));
    const auto fromFile = ImageDownsampler::downsample(writeFile(dir_, "big." + format, data), 512);
    QVERIFY(fromFile);
    QCOMPARE(fromFile->image.size(), QSize(512, 384));
    QCOMPARE(fromFile->size, QSizeF(4000, 3000));
    const auto pair = ImageDownsampler::downsampledImageWithNaturalSize(data, 512);
    QCOMPARE(pair->image.size(), QSize(512, 384));
    QCOMPARE(pair->naturalSize, QSizeF(4000, 3000));
    QCOMPARE(ImageDownsampler::downsampledImage(data, 512)->size(), QSize(512, 384));
    // A bound below one pixel is a one-pixel bound, not a failure.
    QCOMPARE(ImageDownsampler::downsample(data, 0)->image.size(), QSize(1, 1));
}

void TestServicesDownsampling::neverEnlarges() {
    const QByteArray data = ServicesImages::encoded(ServicesImages::twoColour(300, 200), "png");
    const auto image = ImageDownsampler::downsample(data, 512);
    QCOMPARE(image->image.size(), QSize(300, 200));
    QCOMPARE(image->size, QSizeF(300, 200));
}

void TestServicesDownsampling::pngDecodesRowByRow_data() {
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    const QImage twoColour = ServicesImages::twoColour(1000, 600);
    QTest::newRow("rgb") << twoColour << QColor(Qt::red) << QColor(Qt::blue);
    QImage translucent(1000, 600, QImage::Format_ARGB32);
    translucent.fill(Qt::transparent);
    QPainter(&translucent).fillRect(0, 0, 500, 600, QColor(0, 255, 0, 128));
    QTest::newRow("alpha") << translucent << QColor(0, 255, 0, 128) << QColor(0, 0, 0, 0);
    QTest::newRow("palette") << twoColour.convertToFormat(QImage::Format_Indexed8) << QColor(Qt::red)
                             << QColor(Qt::blue);
    QImage gray = twoColour.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("gray") << gray << QColor::fromRgb(gray.pixel(10, 10))
                          << QColor::fromRgb(gray.pixel(990, 10));
    QTest::newRow("16 bits") << twoColour.convertToFormat(QImage::Format_RGBA64) << QColor(Qt::red)
                             << QColor(Qt::blue);
}

void TestServicesDownsampling::pngDecodesRowByRow() {
    QFETCH(QImage, source);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    const auto image = ImageDownsampler::downsample(ServicesImages::encoded(source, "png"), 100);
    QVERIFY(image);
    QCOMPARE(image->image.size(), QSize(100, 60));
    QCOMPARE(image->size, QSizeF(1000, 600));
    const auto near = [](QColor actual, QColor expected) {
        return std::abs(actual.red() - expected.red()) <= 2 &&
               std::abs(actual.green() - expected.green()) <= 2 &&
               std::abs(actual.blue() - expected.blue()) <= 2 &&
               std::abs(actual.alpha() - expected.alpha()) <= 2;
    };
    const QColor actualLeft = image->image.pixelColor(10, 30);
    const QColor actualRight = image->image.pixelColor(90, 30);
    QVERIFY2(near(actualLeft, left), qPrintable(actualLeft.name(QColor::HexArgb)));
    QVERIFY2(near(actualRight, right), qPrintable(actualRight.name(QColor::HexArgb)));
}

void TestServicesDownsampling::orientationSix() {
    const auto properties = ImageDownsampler::sourceProperties(rotatedJpeg_);
    QCOMPARE(properties, (ImageSourceProperties{400, 300, 6}));
    const auto thumbnail = ImageDownsampler::downsample(rotatedJpeg_, 100);
    QVERIFY(thumbnail);
    QCOMPARE(thumbnail->image.size(), QSize(75, 100));
    QCOMPARE(thumbnail->size, QSizeF(300, 400));
    // Turned a quarter clockwise: the left (red) half is now on top.
    QVERIFY(qRed(thumbnail->image.pixel(37, 10)) > 200 && qBlue(thumbnail->image.pixel(37, 10)) < 60);
    QVERIFY(qBlue(thumbnail->image.pixel(37, 90)) > 200 && qRed(thumbnail->image.pixel(37, 90)) < 60);
    QCOMPARE(ImageDownsampler::naturalPixelSize(rotatedJpeg_), QSizeF(300, 400));
    const auto full = ImageDownsampler::fullResolutionDecode(writeFile(dir_, "rotated.jpg", rotatedJpeg_));
    QVERIFY(full);
    QCOMPARE(full->image.size(), QSize(300, 400));
    QCOMPARE(full->size, QSizeF(300, 400));
    QVERIFY(qRed(full->image.pixel(150, 20)) > 200);
}

void TestServicesDownsampling::everyExifOrientation_data() {
    QTest::addColumn<int>("orientation");
    // Where the stored picture's top-left (red) and top-right (green) quarters show once
    // upright, as the Exif tag defines it: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    QTest::addColumn<int>("redCorner");
    QTest::addColumn<int>("greenCorner");
    QTest::newRow("2 mirrored") << 2 << 1 << 0;
    QTest::newRow("3 half turn") << 3 << 3 << 2;
    QTest::newRow("4 flipped") << 4 << 2 << 3;
    QTest::newRow("5 transposed") << 5 << 0 << 2;
    QTest::newRow("6 quarter clockwise") << 6 << 1 << 3;
    QTest::newRow("7 transversed") << 7 << 3 << 1;
    QTest::newRow("8 quarter anticlockwise") << 8 << 2 << 0;
}

void TestServicesDownsampling::everyExifOrientation() {
    QFETCH(int, orientation);
    QFETCH(int, redCorner);
    QFETCH(int, greenCorner);
    // Stored 80 x 40 in four quarters: red, green above blue, yellow.
    QImage stored(80, 40, QImage::Format_RGB32);
    {
        QPainter painter(&stored);
        painter.fillRect(0, 0, 40, 20, Qt::red);
        painter.fillRect(40, 0, 40, 20, Qt::green);
        painter.fillRect(0, 20, 40, 20, Qt::blue);
        painter.fillRect(40, 20, 40, 20, Qt::yellow);
    }
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    QVERIFY(writer.write(stored));
    const QByteArray data = ServicesImages::withExifOrientation(plain, orientation);

    const bool quarterTurn = orientation > 4;
    QCOMPARE(ImageDownsampler::sourceProperties(data), (ImageSourceProperties{80, 40, orientation}));
    const QSize upright = quarterTurn ? QSize(40, 80) : QSize(80, 40);
    QCOMPARE(ImageDownsampler::naturalPixelSize(data), QSizeF(upright));
    const auto full = ImageDownsampler::fullResolutionDecode(data);
    QVERIFY(full);
    QCOMPARE(full->image.size(), upright);
    const auto corner = [&](int index) {
        const int x = index % 2 ? upright.width() * 3 / 4 : upright.width() / 4;
        const int y = index / 2 ? upright.height() * 3 / 4 : upright.height() / 4;
        return full->image.pixelColor(x, y);
    };
    const QColor red = corner(redCorner), green = corner(greenCorner);
    QVERIFY2(red.red() > 200 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
    QVERIFY2(green.green() > 200 && green.red() < 60 && green.blue() < 60, qPrintable(green.name()));
}

void TestServicesDownsampling::uprightFilesDecodeAsStored() {
    const QByteArray data = ServicesImages::encoded(ServicesImages::twoColour(400, 300), "jpeg");
    QCOMPARE(ImageDownsampler::sourceProperties(data)->orientation, std::nullopt);
    const auto full = ImageDownsampler::fullResolutionDecode(data);
    QCOMPARE(full->image.size(), QSize(400, 300));
    QCOMPARE(full->size, QSizeF(400, 300));
    QVERIFY(qRed(full->image.pixel(20, 150)) > 200);
    QCOMPARE(ImageDownsampler::naturalPixelSize(data), QSizeF(400, 300));
}

void TestServicesDownsampling::dataThatIsNoImageGivesNothing() {
    const QByteArray junk("this is not an image at all");
    QVERIFY(!ImageDownsampler::downsample(junk, 512));
    QVERIFY(!ImageDownsampler::downsampledImage(junk, 512));
    QVERIFY(!ImageDownsampler::downsampledImageWithNaturalSize(junk, 512));
    QVERIFY(!ImageDownsampler::fullResolutionDecode(junk));
    QVERIFY(!ImageDownsampler::naturalPixelSize(junk));
    QVERIFY(!ImageDownsampler::sourceProperties(junk));
    // A truncated PNG has a size in its header but no pixels.
    const QByteArray truncated = ServicesImages::encoded(ServicesImages::twoColour(64, 64), "png").left(60);
    QVERIFY(!ImageDownsampler::downsample(truncated, 16));
    QVERIFY(!ImageDownsampler::downsample(QUrl::fromLocalFile(dir_.filePath("missing.png")), 16));
    QVERIFY(!ImageDownsampler::naturalPixelSize(QUrl::fromLocalFile(dir_.filePath("missing.png"))));
}

void TestServicesDownsampling::naturalSizeRules() {
    const QImage thumbnail(75, 100, QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(ImageDownsampler::naturalSize({400, 300, 6}, thumbnail), QSizeF(300, 400));
    // Without the source's width the thumbnail's own width stands in.
    QCOMPARE(ImageDownsampler::naturalSize({std::nullopt, 300, std::nullopt}, thumbnail), QSizeF(225, 300));
    QCOMPARE(ImageDownsampler::orientedNaturalSize(4000, 3000, 512, 384), QSizeF(4000, 3000));
    QCOMPARE(ImageDownsampler::orientedNaturalSize(0, 0, 0, 7), QSizeF(1, 7));
    QCOMPARE(ImageDownsampler::orientedNaturalSize(10, 10, 0, 0), QSizeF(1, 1));
}

void TestServicesDownsampling::rasterizesDocuments() {
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                           R"(<rect width="100" height="100" fill="red"/></svg>)";
    const QUrl url = writeFile(dir_, "doc.svg", svg);
    const auto image = ImageDownsampler::rasterizeImageFile(url, 1000);
    QVERIFY(image);
    QCOMPARE(image->image.size(), QSize(1000, 500));
    QCOMPARE(image->size, QSizeF(200, 100));
    QCOMPARE(qRed(image->image.pixel(100, 250)), 255);
    QCOMPARE(qAlpha(image->image.pixel(900, 250)), 0);
    // Scaled pixel counts that do not fit an int give nothing instead of an allocation.
    QVERIFY(!ImageDownsampler::rasterizeImageFile(url, std::numeric_limits<int>::max()));
    QVERIFY(!ImageDownsampler::rasterizeImageFile(writeFile(dir_, "empty.svg", "<svg/>"), 100));
    QVERIFY(!ImageDownsampler::rasterizeImageFile(writeFile(dir_, "junk.bin", "junk"), 100));
    const auto pixels = ImageDownsampler::rasterizeImageFile(
        writeFile(dir_, "small.png", ServicesImages::encoded(ServicesImages::twoColour(30, 20), "png")), 300);
    QCOMPARE(pixels->image.size(), QSize(300, 200));
    QCOMPARE(pixels->size, QSizeF(30, 20));
}

QTEST_MAIN(TestServicesDownsampling)
#include "tst_services_downsampling.moc"
