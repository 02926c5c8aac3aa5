// The overlay's loupe: its stored zoom and zoom steps, the sample it crops, where it and
// its colour tag go, what it draws, and the colour texts copied from it. A gallery of
// loupes near a display edge is written to loupe-gallery/ beside this test.
#include "capture/screenshot/LoupeColor.h"
#include "capture/screenshot/LoupeGeometry.h"
#include "capture/screenshot/LoupePainter.h"
#include "capture/screenshot/LoupeZoom.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "support/TestFonts.h"

#include <QColorSpace>
#include <QDir>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <cmath>

using LoupeColor::ColorFormat;
using LoupeColor::PixelColor;
Q_DECLARE_METATYPE(std::optional<QRectF>)
Q_DECLARE_METATYPE(ColorFormat)

namespace {

// Every pixel its own colour: red is x, green is y (both below 256), blue fixed.
QImage coordinateImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

QRgb coordinateColor(QPoint pixel) {
    return qRgb(pixel.x(), pixel.y(), 77);
}

// The overlay's backing at the display's scale, filled with a flat colour.
QImage canvasFor(const QSizeF& view, double scale, QColor fill) {
    QImage canvas(int(view.width() * scale), int(view.height() * scale), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(fill);
    return canvas;
}

// The device pixel inside a drawn source pixel (column, row of the sample), one in from its
// top-left corner; view rectangles are y-up, the canvas y-down.
QPoint deviceInside(const LoupeGeometry::Layout& layout, double viewHeight, double scale, int column,
                    int row) {
    const double u = layout.sample.pixelPoints;
    const double left = layout.drawn.left() + column * u;
    const double top = viewHeight - layout.drawn.bottom() + row * u;
    return {int(std::lround(left * scale)) + 1, int(std::lround(top * scale)) + 1};
}

QString clipboardText(const Clipboard& clipboard) {
    const auto items = clipboard.items();
    return items.isEmpty() ? QString() : items.first().string(ClipboardTypes::plainText).value_or(QString());
}

} // namespace

class TestScreenshotLoupe : public QObject {
    Q_OBJECT
private slots:
    void zoomFromStore_data();
    void zoomFromStore();
    void zoomSteps_data();
    void zoomSteps();
    void zoomAdjustStoresOnlyChanges();

    void sample_data();
    void sample();
    void placement_data();
    void placement();
    void colorTagBox_data();
    void colorTagBox();
    void coordinateLabel();

    void drawsHardPixelsUpright_data();
    void drawsHardPixelsUpright();
    void drawsNothingWithoutImage();

    void colorTexts_data();
    void colorTexts();
    void pixelColor();
    void copyColor_data();
    void copyColor();

    void gallery_data();
    void gallery();
};

void TestScreenshotLoupe::zoomFromStore_data() {
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<double>("zoom");
    QTest::newRow("missing") << QVariant() << 8.0;
    QTest::newRow("1") << QVariant(1.0) << 8.0;
    QTest::newRow("0") << QVariant(0.0) << 8.0;
    QTest::newRow("negative") << QVariant(-16.0) << 8.0;
    QTest::newRow("NaN") << QVariant(std::nan("")) << 8.0;
    QTest::newRow("text") << QVariant(QStringLiteral("16")) << 8.0;
    QTest::newRow("2") << QVariant(2.0) << 2.0;
    QTest::newRow("3 rounds up") << QVariant(3.0) << 4.0;
    QTest::newRow("5 reads as 4") << QVariant(5.0) << 4.0;
    QTest::newRow("6 reads as 8") << QVariant(6.0) << 8.0;
    QTest::newRow("integer 16") << QVariant(qint64(16)) << 16.0;
    QTest::newRow("100 reads as 32") << QVariant(100.0) << 32.0;
    QTest::newRow("huge") << QVariant(1e300) << 32.0;
}

void TestScreenshotLoupe::zoomFromStore() {
    QFETCH(QVariant, stored);
    QFETCH(double, zoom);
    InMemoryPreferencesStore defaults;
    if (stored.isValid())
        defaults.setObject(LoupeZoom::settingsKey, stored);
    QCOMPARE(LoupeZoom::load(defaults), zoom);
}

void TestScreenshotLoupe::zoomSteps_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("accumulator");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("newZoom");
    QTest::addColumn<double>("newAccumulator");
    QTest::newRow("one up") << 8.0 << 0.0 << 1.0 << 16.0 << 0.0;
    QTest::newRow("one down") << 8.0 << 0.0 << -1.0 << 4.0 << 0.0;
    QTest::newRow("two and a half up") << 4.0 << 0.0 << 2.5 << 16.0 << 0.5;
    QTest::newRow("stops at 32") << 16.0 << 0.0 << 3.0 << 32.0 << 0.0;
    QTest::newRow("stops at 2") << 4.0 << 0.0 << -5.0 << 2.0 << 0.0;
    QTest::newRow("a quarter is kept") << 8.0 << 0.0 << 0.25 << 8.0 << 0.25;
    QTest::newRow("the fourth quarter steps") << 8.0 << 0.75 << 0.25 << 16.0 << 0.0;
    QTest::newRow("down quarters") << 8.0 << -0.75 << -0.25 << 4.0 << 0.0;
    QTest::newRow("opposite fractions cancel") << 8.0 << 0.5 << -0.75 << 8.0 << -0.25;
    QTest::newRow("between levels counts as the one above") << 5.0 << 0.0 << 1.0 << 16.0 << 0.0;
    QTest::newRow("between levels down") << 5.0 << 0.0 << -1.0 << 4.0 << 0.0;
    QTest::newRow("above 32") << 40.0 << 0.0 << -1.0 << 16.0 << 0.0;
}

void TestScreenshotLoupe::zoomSteps() {
    QFETCH(double, zoom);
    QFETCH(double, accumulator);
    QFETCH(double, by);
    QFETCH(double, newZoom);
    QFETCH(double, newAccumulator);
    const LoupeZoom::Step step = LoupeZoom::stepped(zoom, accumulator, by);
    QCOMPARE(step.zoom, newZoom);
    QCOMPARE(step.accumulator + 1, newAccumulator + 1);
}

void TestScreenshotLoupe::zoomAdjustStoresOnlyChanges() {
    // The stored value starts as an integer: a write would make it a double.
    InMemoryPreferencesStore defaults;
    defaults.setInteger(LoupeZoom::settingsKey, 8);
    double zoom = LoupeZoom::load(defaults), accumulator = 0;
    const auto storedKind = [&] {
        return PreferencesStore::kindOf(*defaults.storedObjectForKey(LoupeZoom::settingsKey)).value();
    };

    QVERIFY(!LoupeZoom::adjust(zoom, accumulator, 0, defaults));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!LoupeZoom::adjust(zoom, accumulator, 0.25, defaults));
    QCOMPARE(zoom, 8.0);
    QCOMPARE(storedKind(), PreferencesStore::Kind::Integer);
    QVERIFY(LoupeZoom::adjust(zoom, accumulator, 0.25, defaults));
    QCOMPARE(zoom, 16.0);
    QCOMPARE(accumulator, 0.0);
    QCOMPARE(storedKind(), PreferencesStore::Kind::Double);
    QCOMPARE(defaults.doubleForKey(LoupeZoom::settingsKey), 16.0);

    // At the top nothing changes, so nothing is written.
    defaults.setInteger(LoupeZoom::settingsKey, 32);
    zoom = 32;
    QVERIFY(!LoupeZoom::adjust(zoom, accumulator, 2, defaults));
    QCOMPARE(zoom, 32.0);
    QCOMPARE(storedKind(), PreferencesStore::Kind::Integer);
    // A new overlay starts where the last one left off.
    QVERIFY(LoupeZoom::adjust(zoom, accumulator, -1, defaults));
    QCOMPARE(LoupeZoom::load(defaults), 16.0);
}

void TestScreenshotLoupe::sample_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("center");
    const QSize image(400, 300);
    QTest::newRow("zoom 8 in the middle")
        << 1.0 << 8.0 << image << QPointF(100.5, 200.2) << 15 << QPoint(100, 99);
    QTest::newRow("zoom 2 at scale 2 is 111 wide")
        << 2.0 << 2.0 << QSize(800, 600) << QPointF(200.3, 150.7) << 111 << QPoint(400, 298);
    QTest::newRow("zoom 2 at scale 1 is already odd")
        << 1.0 << 2.0 << image << QPointF(200, 150) << 55 << QPoint(200, 150);
    QTest::newRow("zoom 32 at scale 2")
        << 2.0 << 32.0 << QSize(800, 600) << QPointF(10, 10) << 7 << QPoint(20, 580);
    QTest::newRow("a zoom between levels is rounded")
        << 1.0 << 5.6 << image << QPointF(200, 150) << 19 << QPoint(200, 150);
    QTest::newRow("bottom-left corner is clamped")
        << 1.0 << 8.0 << image << QPointF(0.2, 0.1) << 15 << QPoint(7, 292);
    QTest::newRow("top-right corner is clamped")
        << 1.0 << 8.0 << image << QPointF(399.9, 299.9) << 15 << QPoint(392, 7);
    QTest::newRow("past the edge is clamped")
        << 2.0 << 4.0 << QSize(800, 600) << QPointF(-30, 400) << 55 << QPoint(27, 27);
}

void TestScreenshotLoupe::sample() {
    QFETCH(double, scale);
    QFETCH(double, zoom);
    QFETCH(QSize, image);
    QFETCH(QPointF, point);
    QFETCH(int, side);
    QFETCH(QPoint, center);
    const auto s = LoupeGeometry::sample(point, scale, image.height() / scale, image, zoom);
    QVERIFY(s);
    QCOMPARE(s->side, side);
    QCOMPARE(s->centerPixel, center);
    QCOMPARE(s->crop, QRect(center - QPoint(side / 2, side / 2), QSize(side, side)));
    QVERIFY(QRect(QPoint(), image).contains(s->crop));
    // The drawn sample just covers the loupe.
    QVERIFY(s->pixelPoints * s->side >= LoupeGeometry::diameter);
    QVERIFY(s->pixelPoints * (s->side - 2) < LoupeGeometry::diameter);

    QVERIFY(!LoupeGeometry::sample(point, scale, 10, QSize(side - 1, 600), zoom));
}

void TestScreenshotLoupe::placement_data() {
    // Bounds 1000 × 800, y upwards; the loupe is 110 wide, 22 from the pointer, 8 from the edges.
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<std::optional<QRectF>>("avoiding");
    QTest::addColumn<QRectF>("loupe");
    const QRectF bounds(0, 0, 1000, 800);
    const std::optional<QRectF> none;
    QTest::newRow("above right") << QPointF(500, 400) << bounds << none << QRectF(522, 422, 110, 110);
    QTest::newRow("right edge: above left")
        << QPointF(950, 400) << bounds << none << QRectF(818, 422, 110, 110);
    QTest::newRow("top edge: below right")
        << QPointF(500, 750) << bounds << none << QRectF(522, 618, 110, 110);
    QTest::newRow("top right corner: below left")
        << QPointF(950, 750) << bounds << none << QRectF(818, 618, 110, 110);
    QTest::newRow("just fits above right")
        << QPointF(860, 660) << bounds << none << QRectF(882, 682, 110, 110);
    QTest::newRow("keeps clear of the selection")
        << QPointF(500, 400) << bounds << std::optional(QRectF(510, 300, 200, 200))
        << QRectF(368, 422, 110, 110);
    QTest::newRow("selection everywhere: the first that fits")
        << QPointF(500, 400) << bounds << std::optional(QRectF(0, 0, 1000, 800))
        << QRectF(522, 422, 110, 110);
    QTest::newRow("nothing fits: clamped into the margin")
        << QPointF(100, 400) << QRectF(0, 0, 200, 800) << none << QRectF(82, 422, 110, 110);
}

void TestScreenshotLoupe::placement() {
    QFETCH(QPointF, point);
    QFETCH(QRectF, bounds);
    QFETCH(std::optional<QRectF>, avoiding);
    QFETCH(QRectF, loupe);
    QCOMPARE(LoupeGeometry::placement(point, LoupeGeometry::diameter, bounds, avoiding), loupe);
}

void TestScreenshotLoupe::colorTagBox_data() {
    // Bounds 1000 × 800; a text 60 × 14 makes a tag 87 × 19.
    QTest::addColumn<QRectF>("loupe");
    QTest::addColumn<QRectF>("tag");
    QTest::newRow("above") << QRectF(400, 300, 110, 110) << QRectF(411.5, 418, 87, 19);
    QTest::newRow("touching the 4 margin stays above")
        << QRectF(400, 659, 110, 110) << QRectF(411.5, 777, 87, 19);
    QTest::newRow("near the top flips below the label")
        << QRectF(400, 670, 110, 110) << QRectF(411.5, 621, 87, 19);
    QTest::newRow("left edge") << QRectF(-20, 300, 110, 110) << QRectF(4, 418, 87, 19);
    QTest::newRow("right edge") << QRectF(930, 300, 110, 110) << QRectF(909, 418, 87, 19);
}

void TestScreenshotLoupe::colorTagBox() {
    QFETCH(QRectF, loupe);
    QFETCH(QRectF, tag);
    const QRectF box = LoupeGeometry::colorTagBox(loupe, QSizeF(60, 14), QRectF(0, 0, 1000, 800));
    QCOMPARE(box, tag);
    QCOMPARE(LoupeGeometry::colorSwatch(box), QRectF(box.left() + 5, box.center().y() - 6, 12, 12));
    // A short text still leaves room for the swatch.
    QCOMPARE(LoupeGeometry::colorTagBox(loupe, QSizeF(20, 8), QRectF(0, 0, 1000, 800)).height(), 17.0);
}

void TestScreenshotLoupe::coordinateLabel() {
    // Pixels of the pointer, truncated and not clamped, then the zoom.
    QCOMPARE(LoupeGeometry::coordinateLabel(QPointF(512.7, 579.8), 2, 900, 8),
             QStringLiteral("1025, 640  ×8"));
    QCOMPARE(LoupeGeometry::coordinateLabel(QPointF(0, 900), 1, 900, 32), QStringLiteral("0, 0  ×32"));
    // Under the loupe, 4 below it.
    const QRectF box = LoupeGeometry::labelBox(QRectF(100, 200, 110, 110), QSizeF(70, 12));
    QCOMPARE(box, QRectF(155 - 39, 200 - 20, 78, 16));
}

void TestScreenshotLoupe::drawsHardPixelsUpright_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("center"); // the middle pixel shown
    // Views of 256 × 256 pixels: every pixel of the fixture has its own colour.
    QTest::newRow("scale 1, zoom 8") << 1.0 << 8.0 << QPointF(100.5, 150.5) << QPoint(100, 105);
    QTest::newRow("scale 2, zoom 2") << 2.0 << 2.0 << QPointF(60.3, 70.7) << QPoint(120, 114);
    QTest::newRow("scale 2, zoom 32") << 2.0 << 32.0 << QPointF(60.3, 70.7) << QPoint(120, 114);
    QTest::newRow("top-left corner, clamped") << 1.0 << 8.0 << QPointF(0.2, 255.9) << QPoint(7, 7);
    QTest::newRow("bottom-right corner, clamped") << 2.0 << 4.0 << QPointF(127.9, 0.1) << QPoint(228, 228);
}

void TestScreenshotLoupe::drawsHardPixelsUpright() {
    QFETCH(double, scale);
    QFETCH(double, zoom);
    QFETCH(QPointF, point);
    QFETCH(QPoint, center);
    const QImage frozen = coordinateImage(256, 256);
    const QRectF bounds(0, 0, 256 / scale, 256 / scale);
    const QColor background(10, 200, 10);
    QImage canvas = canvasFor(bounds.size(), scale, background);
    {
        QPainter painter(&canvas);
        LoupePainter::drawLoupe(painter, frozen, scale, bounds, point, zoom, std::nullopt, false);
    }
    const auto layout = LoupeGeometry::layout(point, scale, bounds, frozen.size(), zoom, std::nullopt);
    QVERIFY(layout);
    const int half = layout->sample.side / 2;
    QCOMPARE(layout->sample.centerPixel, center);
    const auto shown = [&](int column, int row) {
        return canvas.pixel(deviceInside(*layout, bounds.height(), scale, column, row));
    };
    // The middle pixel is left clear by the crosshair; its diagonal neighbours are the
    // image's own, the right way up and unsmoothed.
    QCOMPARE(shown(half, half), coordinateColor(center));
    QCOMPARE(shown(half + 1, half + 1), coordinateColor(center + QPoint(1, 1)));
    QCOMPARE(shown(half - 1, half - 1), coordinateColor(center - QPoint(1, 1)));
    QCOMPARE(shown(half - 2, half + 1), coordinateColor(center + QPoint(-2, 1)));
    // The crosshair tints the pixels above and beside the middle one.
    QVERIFY(shown(half, half - 1) != coordinateColor(center + QPoint(0, -1)));
    QVERIFY(shown(half + 1, half) != coordinateColor(center + QPoint(1, 0)));
    // The loupe is round: the corner of the drawn square keeps the background.
    QCOMPARE(shown(0, 0), background.rgb());
}

void TestScreenshotLoupe::drawsNothingWithoutImage() {
    const QRectF bounds(0, 0, 200, 200);
    QImage canvas = canvasFor(bounds.size(), 1, Qt::white);
    const QImage before = canvas;
    {
        QPainter painter(&canvas);
        LoupePainter::drawLoupe(painter, QImage(), 1, bounds, QPointF(100, 100), 8, std::nullopt, true);
        // Smaller than the 15-pixel sample of zoom 8.
        LoupePainter::drawLoupe(painter, coordinateImage(14, 200), 1, bounds, QPointF(5, 100), 8,
                                std::nullopt, true);
    }
    QCOMPARE(canvas, before);
}

void TestScreenshotLoupe::colorTexts_data() {
    QTest::addColumn<PixelColor>("color");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsl");
    QTest::newRow("dodger blue") << PixelColor{30, 144, 255} << "#1E90FF"
                                 << "rgb(30, 144, 255)"
                                 << "hsl(210, 100%, 56%)";
    QTest::newRow("white") << PixelColor{255, 255, 255} << "#FFFFFF"
                           << "rgb(255, 255, 255)"
                           << "hsl(0, 0%, 100%)";
    QTest::newRow("black") << PixelColor{0, 0, 0} << "#000000"
                           << "rgb(0, 0, 0)"
                           << "hsl(0, 0%, 0%)";
    QTest::newRow("grey") << PixelColor{128, 128, 128} << "#808080"
                          << "rgb(128, 128, 128)"
                          << "hsl(0, 0%, 50%)";
    QTest::newRow("red") << PixelColor{255, 0, 0} << "#FF0000"
                         << "rgb(255, 0, 0)"
                         << "hsl(0, 100%, 50%)";
    QTest::newRow("green is the maximum") << PixelColor{0, 255, 0} << "#00FF00"
                                          << "rgb(0, 255, 0)"
                                          << "hsl(120, 100%, 50%)";
    QTest::newRow("red maximum, green under blue wraps") << PixelColor{255, 0, 128} << "#FF0080"
                                                         << "rgb(255, 0, 128)"
                                                         << "hsl(330, 100%, 50%)";
    QTest::newRow("dark, light below half") << PixelColor{10, 20, 30} << "#0A141E"
                                            << "rgb(10, 20, 30)"
                                            << "hsl(210, 50%, 8%)";
    QTest::newRow("light, saturation over the rest") << PixelColor{171, 205, 239} << "#ABCDEF"
                                                     << "rgb(171, 205, 239)"
                                                     << "hsl(210, 68%, 80%)";
}

void TestScreenshotLoupe::colorTexts() {
    QFETCH(PixelColor, color);
    QFETCH(QString, hex);
    QFETCH(QString, rgb);
    QFETCH(QString, hsl);
    QCOMPARE(LoupeColor::text(ColorFormat::hex, color), hex);
    QCOMPARE(LoupeColor::text(ColorFormat::rgb, color), rgb);
    QCOMPARE(LoupeColor::text(ColorFormat::hsl, color), hsl);
}

void TestScreenshotLoupe::pixelColor() {
    // View 100 × 50 at scale 2 over a 200 × 100 image.
    QImage frozen = coordinateImage(200, 100);
    frozen.setPixel(3, 99, qPremultiply(qRgba(200, 100, 50, 128)));
    using LoupeColor::pixelColor;
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(10.7, 40.2)), PixelColor({21, 19, 77}));
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(0, 50)), PixelColor({0, 0, 77}));
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(99.9, 0.1)), PixelColor({199, 99, 77}));
    // Drawn over nothing: a half-transparent pixel comes out premultiplied.
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(1.5, 0.2)), PixelColor({100, 50, 25}));
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(100, 25)), std::nullopt);
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(-0.1, 25)), std::nullopt);
    QCOMPARE(pixelColor(frozen, 2, 50, QPointF(20, 0)), std::nullopt);
    QCOMPARE(pixelColor(QImage(), 2, 50, QPointF(20, 20)), std::nullopt);

    // A frozen image in a wider gamut is read as sRGB.
    QImage wide(4, 4, QImage::Format_RGB32);
    wide.fill(QColor(200, 100, 50));
    wide.setColorSpace(QColorSpace::DisplayP3);
    const auto read = pixelColor(wide, 1, 4, QPointF(1, 1));
    QVERIFY(read);
    QVERIFY2(read->r > 210 && read->b < 45, qPrintable(LoupeColor::rgbString(*read)));
}

void TestScreenshotLoupe::copyColor_data() {
    QTest::addColumn<ColorFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex") << ColorFormat::hex << "#1E90FF";
    QTest::newRow("rgb") << ColorFormat::rgb << "rgb(30, 144, 255)";
    QTest::newRow("hsl") << ColorFormat::hsl << "hsl(210, 100%, 56%)";
}

void TestScreenshotLoupe::copyColor() {
    QFETCH(ColorFormat, format);
    QFETCH(QString, text);
    QImage frozen(20, 20, QImage::Format_RGB32);
    frozen.fill(QColor(30, 144, 255));
    FakeClipboard clipboard(Clipboard::generalName);

    QVERIFY(!LoupeColor::copyColorUnderCursor(format, frozen, 1, 20, std::nullopt, clipboard));
    QVERIFY(!LoupeColor::copyColorUnderCursor(format, frozen, 1, 20, QPointF(25, 5), clipboard));
    QVERIFY(!LoupeColor::copyColorUnderCursor(format, QImage(), 1, 20, QPointF(5, 5), clipboard));
    QCOMPARE(clipboard.changeCount(), 0);

    QVERIFY(LoupeColor::copyColorUnderCursor(format, frozen, 1, 20, QPointF(5, 5), clipboard));
    QCOMPARE(clipboardText(clipboard), text);
    // Recorded as a derived own write of the general clipboard.
    QCOMPARE(OwnClipboardLedger::shared().entries().last(),
             (OwnClipboardLedger::Entry{clipboard.changeCount(), OwnClipboardWrite::derived}));
}

void TestScreenshotLoupe::gallery_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("tagBelow");
    // A 640 × 400 point display; near its top-right corner the loupe goes below left and
    // the tag below it.
    QTest::newRow("scale1-top-right") << 1.0 << QPointF(610, 395) << true;
    QTest::newRow("scale2-top-right") << 2.0 << QPointF(610, 395) << true;
    QTest::newRow("scale1-left-edge") << 1.0 << QPointF(6, 201) << false;
    QTest::newRow("scale2-left-edge") << 2.0 << QPointF(6, 201) << false;
}

void TestScreenshotLoupe::gallery() {
    QFETCH(double, scale);
    QFETCH(QPointF, point);
    QFETCH(bool, tagBelow);
    const QRectF bounds(0, 0, 640, 400);
    // A desktop-like picture: a gradient, a window with a title bar and some text.
    QImage frozen(int(640 * scale), int(400 * scale), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&frozen);
        p.scale(scale, scale);
        QLinearGradient gradient(0, 0, 640, 400);
        gradient.setColorAt(0, QColor(40, 70, 130));
        gradient.setColorAt(1, QColor(210, 130, 70));
        p.fillRect(bounds, gradient);
        p.fillRect(QRectF(380, 2, 250, 160), QColor(245, 245, 245));
        p.fillRect(QRectF(380, 2, 250, 24), QColor(214, 216, 222));
        p.fillRect(QRectF(0, 200, 60, 120), QColor(30, 144, 255));
        p.setPen(Qt::black);
        p.setFont(TestFonts::named(TestFonts::sans()));
        p.drawText(QRectF(390, 40, 230, 100), Qt::TextWordWrap,
                   QStringLiteral("The quick brown fox jumps over the lazy dog. 0123456789"));
    }
    QImage canvas = canvasFor(bounds.size(), scale, Qt::black);
    {
        QPainter painter(&canvas);
        painter.drawImage(bounds, frozen);
        painter.fillRect(bounds, QColor::fromRgbF(0, 0, 0, 0.45f));
        LoupePainter::drawLoupe(painter, frozen, scale, bounds, point, 8, std::nullopt, true);
    }
    QDir folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.mkpath(QStringLiteral("loupe-gallery")));
    QVERIFY(
        canvas.save(folder.filePath(QStringLiteral("loupe-gallery/%1.png").arg(QTest::currentDataTag()))));

    // The tag's swatch shows the pointer's colour, and the tag sits where it should.
    const auto layout = LoupeGeometry::layout(point, scale, bounds, frozen.size(), 8, std::nullopt);
    const auto color = LoupeColor::pixelColor(frozen, scale, bounds.height(), point);
    QVERIFY(layout && color);
    const QFontMetricsF metrics(LoupePainter::tagFont());
    const QSizeF text(metrics.horizontalAdvance(LoupeColor::hexString(*color)), metrics.height());
    const QRectF tag = LoupeGeometry::colorTagBox(layout->loupe, text, bounds);
    QCOMPARE(tag.bottom() < layout->loupe.top(), tagBelow);
    QVERIFY(tag.left() >= 4 && tag.right() <= bounds.width() - 4);
    const QPointF swatch = LoupeGeometry::colorSwatch(tag).center();
    const QPoint device(int(swatch.x() * scale), int((bounds.height() - swatch.y()) * scale));
    QCOMPARE(canvas.pixel(device), qRgb(color->r, color->g, color->b));
}

QTEST_MAIN(TestScreenshotLoupe)
#include "tst_screenshot_loupe.moc"
