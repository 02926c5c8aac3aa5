// Multi-window composites: the layer order of a composition, the rendered composite's
// pixels, and the remove badges' geometry.
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/WindowComposite.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

using Layer = CaptureComposition::Layer;

namespace {

QImage solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

Layer window(quint32 id, const QRectF& frame, int z, QColor color = Qt::red) {
    return {id, solid(int(frame.width()), int(frame.height()), color), frame, z};
}

QList<std::optional<quint32>> ids(const CaptureComposition& composition) {
    QList<std::optional<quint32>> result;
    for (const Layer& layer : composition.layers())
        result.append(layer.id);
    return result;
}

// The pixel at (x, y) of a bottom-left-origin grid.
QRgb pixelUp(const QImage& image, int x, int y) {
    return image.pixel(x, image.height() - 1 - y);
}

} // namespace

class TestScreenshotComposite : public QObject {
    Q_OBJECT
private slots:
    void insertKeepsBackToFrontOrder();
    void removeKeepsTheLastLayer();
    void unionOfFrames();
    void apartWindowsLeaveATransparentGap();
    void backdropUnderWindowAndRemovedAgain();
    void renderScaleAndPixelSize();
    void renderRefusals_data();
    void renderRefusals();
    void regionChangeOffsets_data();
    void regionChangeOffsets();
    void removeBadgeHits_data();
    void removeBadgeHits();
    void removeBadgeCentreStaysInsideTheView();
    void outlinesAndBadgesGallery();
};

void TestScreenshotComposite::insertKeepsBackToFrontOrder() {
    CaptureComposition composition(Layer::backdrop(solid(10, 10, Qt::gray), QRectF(0, 0, 10, 10)));
    QVERIFY(composition.insert(window(7, QRectF(0, 0, 4, 4), 3)));
    QVERIFY(composition.insert(window(5, QRectF(0, 0, 4, 4), 0)));
    QVERIFY(composition.insert(window(9, QRectF(0, 0, 4, 4), 5)));
    // A layer of equal depth goes after the one already there.
    QVERIFY(composition.insert(window(8, QRectF(0, 0, 4, 4), 3)));
    QCOMPARE(ids(composition), (QList<std::optional<quint32>>{std::nullopt, 9, 7, 8, 5}));
    // A window already present is refused and changes nothing.
    const CaptureComposition before = composition;
    QVERIFY(!composition.insert(window(7, QRectF(1, 1, 2, 2), 1)));
    QCOMPARE(composition, before);
    QVERIFY(composition.contains(9));
    QVERIFY(!composition.contains(std::nullopt));
    QVERIFY(!composition.contains(4));
    QCOMPARE(composition.windowLayers().size(), 4);
    QVERIFY(composition.hasRemovableWindows());
}

void TestScreenshotComposite::removeKeepsTheLastLayer() {
    CaptureComposition single(window(1, QRectF(0, 0, 4, 4), 0));
    QVERIFY(!single.remove(1));
    QCOMPARE(single.layers().size(), 1);
    QVERIFY(!single.hasRemovableWindows());

    CaptureComposition pair(window(1, QRectF(0, 0, 4, 4), 0));
    pair.insert(window(2, QRectF(10, 0, 4, 4), 1));
    QVERIFY(pair.hasRemovableWindows());
    QVERIFY(!pair.remove(3));
    QVERIFY(pair.remove(1));
    QCOMPARE(ids(pair), (QList<std::optional<quint32>>{2}));
    QVERIFY(!pair.remove(2));

    // The backdrop alone has nothing to take out; with a window it has one.
    CaptureComposition region(Layer::backdrop(solid(4, 4, Qt::gray), QRectF(0, 0, 4, 4)));
    QVERIFY(!region.hasRemovableWindows());
    QVERIFY(CaptureComposition().isEmpty());
}

void TestScreenshotComposite::unionOfFrames() {
    QCOMPARE(WindowComposite::unionOf(QList<QRectF>{}), std::optional<QRectF>());
    QCOMPARE(WindowComposite::unionOf(QList<QRectF>{{10, 10, 20, 20}, {50, 0, 10, 5}}),
             std::optional<QRectF>(QRectF(10, 0, 50, 30)));
    CaptureComposition composition(window(1, QRectF(100, 100, 50, 40), 0));
    composition.insert(window(2, QRectF(300, 50, 20, 20), 1));
    QCOMPARE(composition.unionRect(), std::optional<QRectF>(QRectF(100, 50, 220, 90)));
}

void TestScreenshotComposite::apartWindowsLeaveATransparentGap() {
    CaptureComposition composition(window(1, QRectF(0, 0, 40, 30), 0, Qt::red));
    composition.insert(window(2, QRectF(100, 50, 20, 20), 1, Qt::blue));
    const QRectF area = *composition.unionRect();
    const QImage image = WindowComposite::render(composition.renderLayers(), area, 1);
    QCOMPARE(image.size(), QSize(120, 70));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(pixelUp(image, 5, 5), qRgb(255, 0, 0));
    QCOMPARE(pixelUp(image, 110, 60), qRgb(0, 0, 255));
    QCOMPARE(qAlpha(pixelUp(image, 70, 40)), 0);
    QCOMPARE(qAlpha(pixelUp(image, 110, 10)), 0);
    QCOMPARE(qAlpha(pixelUp(image, 5, 60)), 0);
    // Survives PNG: the gap stays transparent.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
    }
    const QImage decoded = QImage::fromData(png, "PNG");
    QCOMPARE(qAlpha(pixelUp(decoded, 70, 40)), 0);
}

void TestScreenshotComposite::backdropUnderWindowAndRemovedAgain() {
    const QRectF region(0, 0, 60, 40);
    CaptureComposition composition(Layer::backdrop(solid(60, 40, Qt::green), region));
    // The window lies partly outside the region; the composite grows to cover it.
    QVERIFY(composition.insert(window(4, QRectF(40, 20, 40, 40), 2, Qt::blue)));
    QCOMPARE(ids(composition), (QList<std::optional<quint32>>{std::nullopt, 4}));
    const QRectF area = *composition.unionRect();
    const QImage both = WindowComposite::render(composition.renderLayers(), area, 1);
    QCOMPARE(both.size(), QSize(80, 60));
    QCOMPARE(pixelUp(both, 10, 10), qRgb(0, 255, 0));
    QCOMPARE(pixelUp(both, 50, 30), qRgb(0, 0, 255)); // the window above the backdrop
    QCOMPARE(qAlpha(pixelUp(both, 70, 5)), 0);

    QVERIFY(composition.remove(4));
    QCOMPARE(composition.unionRect(), std::optional<QRectF>(region));
    const QImage alone = WindowComposite::render(composition.renderLayers(), region, 1);
    QCOMPARE(alone, solid(60, 40, Qt::green));
}

void TestScreenshotComposite::renderScaleAndPixelSize() {
    // A window image of 2 pixels per point drawn at its own pixel size, never resampled:
    // a one-pixel checker survives unchanged.
    QImage checker(20, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    checker.setDevicePixelRatio(2);
    checker.setColorSpace(QColorSpace::DisplayP3);
    const QList<WindowComposite::Layer> layers{{checker, QRectF(5, 5, 10, 5)}};
    const QImage twice = WindowComposite::render(layers, QRectF(0, 0, 20, 20), 2);
    QCOMPARE(twice.size(), QSize(40, 40));
    QCOMPARE(twice.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    // Lower-left corner at pixel (10, 10) from the bottom: rows 20..29 from the top.
    QImage expected = checker.convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(1);
    QCOMPARE(twice.copy(10, 40 - 10 - 10, 20, 10).convertToFormat(QImage::Format_RGB32), expected);
    // A scale under 1 renders at 1: one pixel per point.
    const QImage small =
        WindowComposite::render({{solid(4, 4, Qt::red), QRectF(2, 2, 4, 4)}}, QRectF(0, 0, 10, 10), 0.5);
    QCOMPARE(small.size(), QSize(10, 10));
    QCOMPARE(pixelUp(small, 2, 2), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(pixelUp(small, 1, 1)), 0);
    QCOMPARE(small.colorSpace().isValid(), false); // untagged stays untagged
}

void TestScreenshotComposite::renderRefusals_data() {
    QTest::addColumn<bool>("withLayer");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("scale");
    QTest::newRow("no layers") << false << QRectF(0, 0, 10, 10) << 1.0;
    QTest::newRow("under a pixel wide") << true << QRectF(0, 0, 0.4, 10) << 1.0;
    QTest::newRow("no height") << true << QRectF(0, 0, 10, 0) << 2.0;
    QTest::newRow("cannot be allocated") << true << QRectF(0, 0, 1e6, 1e6) << 2.0;
    QTest::newRow("beyond any size") << true << QRectF(0, 0, 1e300, 1e300) << 1.0;
    QTest::newRow("not a number") << true << QRectF(0, 0, qQNaN(), 10) << 1.0;
}

void TestScreenshotComposite::renderRefusals() {
    QFETCH(bool, withLayer);
    QFETCH(QRectF, rect);
    QFETCH(double, scale);
    QList<WindowComposite::Layer> layers;
    if (withLayer)
        layers.append({solid(4, 4, Qt::red), QRectF(0, 0, 4, 4)});
    QVERIFY(WindowComposite::render(layers, rect, scale).isNull());
}

void TestScreenshotComposite::regionChangeOffsets_data() {
    QTest::addColumn<QRectF>("from");
    QTest::addColumn<QRectF>("to");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("toPixels");
    QTest::addColumn<QPoint>("offset");
    // A view 600 points high; y upwards.
    QTest::newRow("same region") << QRectF(100, 100, 200, 100) << QRectF(100, 100, 200, 100) << 1.0
                                 << QRect(100, 400, 200, 100) << QPoint(0, 0);
    QTest::newRow("grown left and up") << QRectF(100, 100, 200, 100) << QRectF(60, 100, 240, 150) << 2.0
                                       << QRect(120, 700, 480, 300) << QPoint(80, 100);
    QTest::newRow("grown right and down") << QRectF(100, 100, 200, 100) << QRectF(100, 50, 300, 150) << 1.0
                                          << QRect(100, 400, 300, 150) << QPoint(0, 0);
    QTest::newRow("half points grow outwards") << QRectF(10, 10, 20, 20) << QRectF(10.25, 10.25, 20, 20)
                                               << 1.0 << QRect(10, 569, 21, 21) << QPoint(0, 1);
}

void TestScreenshotComposite::regionChangeOffsets() {
    QFETCH(QRectF, from);
    QFETCH(QRectF, to);
    QFETCH(double, scale);
    QFETCH(QRect, toPixels);
    QFETCH(QPoint, offset);
    QCOMPARE(WindowComposite::pixelRect(to, 600, scale), toPixels);
    QCOMPARE(WindowComposite::elementOffsetPixels(from, to, 600, scale), offset);
}

void TestScreenshotComposite::removeBadgeHits_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<std::optional<quint32>>("hit");
    // Window 3 at (100, 100) 200 × 150: badge centre (112, 238), 12 inside its upper-left corner.
    QTest::newRow("centre") << QPointF(112, 238) << std::optional<quint32>(3);
    QTest::newRow("11 points away") << QPointF(123, 238) << std::optional<quint32>(3);
    QTest::newRow("diagonally within 11") << QPointF(112 + 7.7, 238 - 7.7) << std::optional<quint32>(3);
    QTest::newRow("11.5 points away") << QPointF(112, 238 - 11.5) << std::optional<quint32>();
    QTest::newRow("the backdrop has none") << QPointF(12, 588) << std::optional<quint32>();
}

void TestScreenshotComposite::removeBadgeHits() {
    QFETCH(QPointF, point);
    QFETCH(std::optional<quint32>, hit);
    const QSizeF view(800, 600);
    CaptureComposition composition(Layer::backdrop(solid(8, 8, Qt::gray), QRectF(0, 0, 800, 600)));
    composition.insert(window(3, QRectF(100, 100, 200, 150), 1));
    QCOMPARE(composition.removeBadgeHit(point, view), hit);
    // A lone window has no badge to hit.
    QCOMPARE(
        CaptureComposition(window(3, QRectF(100, 100, 200, 150), 1)).removeBadgeHit(QPointF(112, 238), view),
        std::optional<quint32>());
}

void TestScreenshotComposite::removeBadgeCentreStaysInsideTheView() {
    const QSizeF view(800, 600);
    // Reaching past the left and top edges of the view.
    QCOMPARE(WindowComposite::removeBadgeCentre(QRectF(-50, 500, 300, 200), view), QPointF(12, 588));
    // A window narrower than the badge inset at the right edge, and below the bottom.
    QCOMPARE(WindowComposite::removeBadgeCentre(QRectF(795, -40, 5, 45), view), QPointF(788, 12));
    // The first window in layer order wins where two badges overlap.
    CaptureComposition composition(window(1, QRectF(0, 400, 100, 200), 2));
    composition.insert(window(2, QRectF(-20, 450, 100, 200), 1));
    QCOMPARE(composition.removeBadgeHit(QPointF(12, 588), view), std::optional<quint32>(1));
}

void TestScreenshotComposite::outlinesAndBadgesGallery() {
    // The chrome of a two-window composite, saved under the build folder to look at.
    const QSizeF view(320, 200);
    CaptureComposition composition(window(1, QRectF(20, 20, 160, 120), 1, QColor(200, 200, 210)));
    composition.insert(window(2, QRectF(140, 60, 160, 120), 0, QColor(230, 220, 200)));
    QImage image = WindowComposite::render(composition.renderLayers(), QRectF(QPointF(), view), 1);
    QVERIFY(!image.isNull());
    {
        QPainter painter(&image);
        composition.drawOutlines(painter, view);
    }
    // The badge of window 2 is drawn 12 points inside its upper-left corner: dark disc,
    // white cross through its centre.
    const QPointF centre = WindowComposite::removeBadgeCentre(QRectF(140, 60, 160, 120), view);
    const QPoint down(int(centre.x()), int(view.height() - centre.y()));
    QCOMPARE(image.pixel(down), qRgb(255, 255, 255));
    QVERIFY(qGray(image.pixel(down + QPoint(0, 7))) < 60);
    QDir folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.mkpath(QStringLiteral("composite-gallery")));
    QVERIFY(image.save(folder.filePath(QStringLiteral("composite-gallery/chrome.png"))));
}

QTEST_MAIN(TestScreenshotComposite)
#include "tst_screenshot_composite.moc"
