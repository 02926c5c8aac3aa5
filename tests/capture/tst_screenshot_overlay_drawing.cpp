// The overlay's own layer: dimming and punched areas, the size label's placement, drag
// guides by handle, annotations carried along a region drag, the canvas's corner mask,
// the permission notice and the slow-redraw log.
#include "OverlayTestSupport.h"

#include "editor/canvas/AnnotationCanvasView.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <thread>

using View = ScreenshotOverlayView;
using Corner = RegionBadgeLayout::Corner;

namespace {

// The pixel under a view point of a rendered layer (y flipped).
QColor at(const QImage& image, QPointF viewPoint) {
    return image.pixelColor(int(viewPoint.x()), int(overlayHeight - viewPoint.y()));
}

// Blending rounds: a channel within one step of what the alpha gives.
bool near(int actual, double expected) {
    return std::abs(actual - expected) <= 1;
}

bool isGuideBlue(const QColor& c) {
    return c.blue() > 200 && c.red() < 120 && c.green() > 150;
}

// Whether any pixel within a widget rectangle is guide blue.
bool hasGuide(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isGuideBlue(image.pixelColor(x, y)))
                return true;
    return false;
}

// The dimmed copy as made by blending: the image premultiplied, black at the dim alpha
// painted over it, every pixel then taken as opaque.
QImage dimmedByBlending(const QImage& frozen) {
    QImage image = frozen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromRgbF(0, 0, 0, float(OverlayMetrics::dimAlpha)));
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xff000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Every value of every channel, at a few alphas, in an image of `format`.
QImage everyChannelValue(QImage::Format format) {
    QImage image(256, 6, QImage::Format_ARGB32);
    const int alphas[] = {255, 255, 255, 200, 90, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgba(x, (x * 7 + y * 31) % 256, 255 - x, alphas[y]));
    return image.convertToFormat(format);
}

QStringList logLines() {
    QFile file(ScreenshotDiagnostics::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestScreenshotOverlayDrawing : public QObject {
    Q_OBJECT
private slots:
    void dimmingAndPunchedAreas();
    void dimmedCopyMatchesBlending_data();
    void dimmedCopyMatchesBlending();
    void firstPaintDoesNotWaitForTheDimmedCopy_data();
    void firstPaintDoesNotWaitForTheDimmedCopy();
    void punchedAreasClearWithoutFrozenImage();
    void labelPlacement_data();
    void labelPlacement();
    void guidesFollowTheDraggedHandle_data();
    void guidesFollowTheDraggedHandle();
    void annotationsStayPutDuringARegionDrag();
    void canvasCornerMask();
    void permissionNotice();
    void slowRedrawsLoggedAtMostThreeTimes();
};

void TestScreenshotOverlayDrawing::dimmingAndPunchedAreas() {
    OverlayFixture f(frozenDisplay(2), 2);
    View& v = *f.view;
    v.selectionForTesting().hoverWindow(QRectF(100, 100, 300, 200), std::nullopt);
    QImage image = f.render();
    // Dimmed by black at 0.45; the offered window shows through under black at 0.18.
    QVERIFY(near(at(image, {1000, 800}).red(), 180 * 0.55));
    QVERIFY(near(at(image, {250, 150}).red(), 180 * 0.82));
    // A dragged selection is fully clear, brighter than an offered window.
    v.selectionForTesting().beginDrag(QPointF(500, 500), false, false);
    v.selectionForTesting().dragTo(QPointF(800, 700), QPointF(800, 700), false, false);
    image = f.render();
    QCOMPARE(at(image, {650, 550}).red(), 180);
    QVERIFY(near(at(image, {250, 150}).red(), 180 * 0.55));
    // The dimmed copy is made once per frozen image.
    const qint64 dimmedKey = v.drawing().dimmedFrozen().cacheKey();
    f.render();
    QCOMPARE(v.drawing().dimmedFrozen().cacheKey(), dimmedKey);

    // An image that comes later is the one dimmed, not the one prepared before it; the copy
    // made ahead on a worker has the pixels of one made in place.
    OverlayFixture later;
    later.render();
    const QImage frozen = frozenDisplay(1, QColor(40, 120, 200));
    later.view->attachFrozen(frozen);
    const QImage shown = later.render();
    QCOMPARE(later.view->drawing().dimmedFrozen(), OverlayDrawing::dimmed(frozen));
    QVERIFY(near(at(shown, {1000, 800}).blue(), 200 * 0.55));
    QVERIFY(near(at(shown, {1000, 800}).green(), 120 * 0.55));

    // The dimmed copy shows exactly what the frozen image under the dimming shows over the
    // window's black, opaque pixels and translucent ones alike.
    QImage mixed(64, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mixed.height(); ++y)
        for (int x = 0; x < mixed.width(); ++x)
            mixed.setPixelColor(x, y, QColor(x * 4, 255 - x * 4, (x * 37) % 256, y == 3 ? 90 : 255));
    QImage dimmedInPlace = mixed;
    {
        QPainter painter(&dimmedInPlace);
        painter.fillRect(dimmedInPlace.rect(), QColor::fromRgbF(0, 0, 0, float(OverlayMetrics::dimAlpha)));
    }
    QImage blended(mixed.size(), QImage::Format_RGB32);
    blended.fill(Qt::black);
    {
        QPainter painter(&blended);
        painter.drawImage(0, 0, dimmedInPlace);
    }
    QImage copied(mixed.size(), QImage::Format_RGB32);
    copied.fill(Qt::black);
    {
        QPainter painter(&copied);
        painter.drawImage(0, 0, OverlayDrawing::dimmed(mixed));
    }
    QCOMPARE(copied, blended);
}

void TestScreenshotOverlayDrawing::dimmedCopyMatchesBlending_data() {
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("premultiplied, as grabbed") << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("opaque") << QImage::Format_RGB32;
    QTest::newRow("straight alpha") << QImage::Format_ARGB32;
    QTest::newRow("three bytes a pixel") << QImage::Format_RGB888;
}

void TestScreenshotOverlayDrawing::dimmedCopyMatchesBlending() {
    QFETCH(QImage::Format, format);
    const QImage frozen = everyChannelValue(format);
    const QImage copy = OverlayDrawing::dimmed(frozen);
    QCOMPARE(copy.format(), QImage::Format_RGB32);
    QCOMPARE(copy, dimmedByBlending(frozen));
}

void TestScreenshotOverlayDrawing::firstPaintDoesNotWaitForTheDimmedCopy_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void TestScreenshotOverlayDrawing::firstPaintDoesNotWaitForTheDimmedCopy() {
    QFETCH(double, scale);
    QImage frozen = frozenDisplay(scale);
    {
        QPainter painter(&frozen);
        painter.fillRect(QRect(0, 0, frozen.width() / 3, frozen.height()), QColor(40, 120, 200));
        painter.fillRect(QRect(frozen.width() / 2, 10, 200, 90), QColor(250, 10, 90, 170));
    }
    OverlayFixture f({}, scale);
    f.view->selectionForTesting().hoverWindow(QRectF(100, 100, 300, 200), std::nullopt);
    // The dimming worker busy: the copy the view orders stays queued behind.
    QThreadPool& pool = OverlayDrawing::dimmingPool();
    QSemaphore hold;
    std::atomic<bool> painted = false;
    std::atomic<bool> rescued = false;
    pool.start([&hold] { hold.acquire(); });
    // Frees the worker in the end, should the paint wait for the copy after all.
    std::thread rescue([&] {
        for (int i = 0; i < 200 && !painted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        rescued = !painted;
        hold.release();
    });
    f.view->attachFrozen(frozen);
    const QImage first = f.render();
    painted = true;
    rescue.join();
    pool.waitForDone();
    QVERIFY2(!rescued, "the first paint waited for the worker");
    // Once the copy is there, later paints show the same pixels through it.
    QCOMPARE(f.view->drawing().dimmedFrozen(), OverlayDrawing::dimmed(frozen));
    QCOMPARE(f.render(), first);
    QVERIFY(near(at(first, {1000, 800}).red(), 180 * 0.55));
}

void TestScreenshotOverlayDrawing::punchedAreasClearWithoutFrozenImage() {
    OverlayFixture f;
    View& v = *f.view;
    v.selectionForTesting().hoverWindow(QRectF(100, 100, 300, 200), std::nullopt);
    const QImage image = f.render();
    QVERIFY(near(at(image, {1000, 800}).alpha(), 255 * 0.45));
    // Cleared, then the offered area's own light shade.
    QVERIFY(near(at(image, {250, 150}).alpha(), 255 * 0.18));
}

void TestScreenshotOverlayDrawing::labelPlacement_data() {
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QRectF>("toolbar"); // view space; empty for none
    QTest::addColumn<QRectF>("label");
    const QRectF middle(400, 300, 400, 200);
    QTest::newRow("top-left: above the left end")
        << Corner::topLeft << middle << QRectF() << QRectF(400, 504, 80, 20);
    QTest::newRow("top-right: above the right end")
        << Corner::topRight << middle << QRectF() << QRectF(720, 504, 80, 20);
    QTest::newRow("bottom-left: below")
        << Corner::bottomLeft << middle << QRectF() << QRectF(400, 276, 80, 20);
    QTest::newRow("bottom-right at the display's bottom: above the right end")
        << Corner::bottomRight << QRectF(400, 0, 400, 200) << QRectF() << QRectF(720, 204, 80, 20);
    QTest::newRow("top-left at the display's top: below")
        << Corner::topLeft << QRectF(400, 700, 400, 200) << QRectF() << QRectF(400, 676, 80, 20);
    QTest::newRow("bottom-right, neither fits: inside, 4 in")
        << Corner::bottomRight << QRectF(200, 0, 600, 900) << QRectF() << QRectF(716, 4, 80, 20);
    QTest::newRow("top-left, neither fits: inside, 4 in")
        << Corner::topLeft << QRectF(200, 0, 600, 900) << QRectF() << QRectF(204, 876, 80, 20);
    QTest::newRow("clamped to the display's left margin")
        << Corner::topLeft << QRectF(-50, 300, 400, 200) << QRectF() << QRectF(4, 504, 80, 20);
    QTest::newRow("right end clamped from the right margin")
        << Corner::topRight << QRectF(1400, 300, 40, 200) << QRectF() << QRectF(1356, 504, 80, 20);
    QTest::newRow("toolbar above: below instead")
        << Corner::topLeft << middle << QRectF(350, 505, 300, 40) << QRectF(400, 276, 80, 20);
    QTest::newRow("toolbar above and below: inside")
        << Corner::topLeft << middle << QRectF(350, 260, 300, 300) << QRectF(404, 476, 80, 20);
}

void TestScreenshotOverlayDrawing::labelPlacement() {
    QFETCH(Corner, corner);
    QFETCH(QRectF, region);
    QFETCH(QRectF, toolbar);
    QFETCH(QRectF, label);
    OverlayFixture f;
    View& v = *f.view;
    v.regionChrome().setBadgeCornerForTesting(corner);
    if (!toolbar.isEmpty()) {
        v.toolbar().setToolbarContainerForTesting(new QWidget(&v));
        v.toolbar().toolbarContainer()->setGeometry(v.toWidget(toolbar).toRect());
        v.toolbar().toolbarContainer()->show();
    }
    QCOMPARE(v.drawing().dimensionLabelRect(region, QSizeF(80, 20)), label);
}

void TestScreenshotOverlayDrawing::guidesFollowTheDraggedHandle_data() {
    QTest::addColumn<RectHandle>("handle");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("top") << RectHandle::top << false << true;
    QTest::newRow("bottom") << RectHandle::bottom << false << true;
    QTest::newRow("left") << RectHandle::left << true << false;
    QTest::newRow("right") << RectHandle::right << true << false;
    QTest::newRow("top-left") << RectHandle::topLeft << true << true;
    QTest::newRow("bottom-right") << RectHandle::bottomRight << true << true;
}

void TestScreenshotOverlayDrawing::guidesFollowTheDraggedHandle() {
    QFETCH(RectHandle, handle);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    OverlayFixture f(frozenDisplay());
    View& v = *f.view;
    f.annotate(QRectF(400, 300, 400, 300), false);
    v.selectionForTesting().beginHandleDrag(handle, QPointF(700, 500));
    v.selectionForTesting().resizeTo(QRectF(400, 300, 400, 300), QPointF(700, 500), QPointF(1000, 700));
    const QImage image = f.render();
    // Far from the region: the horizontal guide at widget y 200, the vertical at x 1000.
    QCOMPARE(hasGuide(image, QRect(40, 199, 200, 3)), horizontal);
    QCOMPARE(hasGuide(image, QRect(999, 600, 3, 200)), vertical);
    // No guides without the loupe point or the frozen image.
    v.selectionForTesting().setLoupePoint(std::nullopt);
    QVERIFY(!hasGuide(f.render(), QRect(40, 199, 200, 3)));
}

void TestScreenshotOverlayDrawing::annotationsStayPutDuringARegionDrag() {
    OverlayFixture f(frozenDisplay());
    View& v = *f.view;
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fillColor = RGBAColor::Palette::red;
    style.strokeColor = RGBAColor::Palette::red;
    // Document pixels 10...110 across: view x 410...510 while the region starts at 400.
    f.annotate(QRectF(400, 300, 400, 300), true,
               {editorElement(AnnotationKind::rectangle(), Geometry::rect(QRectF(10, 10, 100, 50)), style)});
    v.selectionForTesting().beginMove(QPointF(500, 400));
    v.selectionForTesting().moveTo(QRectF(480, 300, 400, 300));
    const QImage image = f.render();
    // Inside the moved outline the element shows where it was on the display...
    const QColor inside = at(image, {495, 560});
    QVERIFY2(inside.red() > 200 && inside.green() < 80, qPrintable(inside.name()));
    // ...and outside it, it is not drawn.
    QVERIFY(near(at(image, {450, 560}).red(), 180 * 0.55));
}

void TestScreenshotOverlayDrawing::canvasCornerMask() {
    OverlayFixture f(frozenDisplay());
    View& v = *f.view;
    AnnotationEditorController* editor = f.annotate(QRectF(400, 300, 400, 300));
    v.completion().setCanvasForTesting(
        new AnnotationCanvasView(*editor, f.capture->context.services, nullptr, &v));
    v.completion().canvas()->setGeometry(400, 300, 400, 300);
    v.drawing().applyCanvasCornerRadius();
    QVERIFY(!v.completion().canvas()->mask().isEmpty());
    QVERIFY(!v.completion().canvas()->mask().contains(QPoint(0, 0)));
    QVERIFY(v.completion().canvas()->mask().contains(QPoint(200, 150)));
    v.selectionForTesting().setCornerRadius(0);
    v.drawing().applyCanvasCornerRadius();
    QVERIFY(v.completion().canvas()->mask().isEmpty());
}

void TestScreenshotOverlayDrawing::permissionNotice() {
    const QString notice = L(QStringLiteral("element.detect.permission"));
    QVERIFY(notice != QStringLiteral("element.detect.permission"));
    OverlayFixture f(frozenDisplay());
    View& v = *f.view;
    v.elements().setElementModeActiveForTesting(true);
    const QImage plain = f.render();
    v.elements().setElementNeedsPermissionForTesting(true);
    const QImage withNotice = f.render();
    // A dark box in the middle of the display, behind white text.
    int darkest = 255;
    for (int x = 620; x < 820; ++x)
        darkest = std::min(darkest, at(withNotice, QPointF(x, 450)).red());
    QVERIFY(darkest < at(plain, {720, 450}).red() - 40);
    QCOMPARE(at(withNotice, {100, 100}), at(plain, {100, 100}));
    // A chosen element takes its place.
    v.elements().setElementChainForTesting({{nullptr, QRectF(100, 100, 50, 50)}});
    QCOMPARE(at(f.render(), {720, 450}), at(plain, {720, 450}));
}

void TestScreenshotOverlayDrawing::slowRedrawsLoggedAtMostThreeTimes() {
    OverlayFixture f;
    View& v = *f.view;
    const int before = int(logLines().size());
    v.drawing().noteDrawDuration(0.1, QRectF(1, 2, 3, 4));
    for (int i = 0; i < 4; ++i)
        v.drawing().noteDrawDuration(0.15, QRectF(1, 2, 3, 4.5));
    const QStringList lines = logLines().mid(before);
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines)
        QVERIFY2(line.endsWith(
                     QStringLiteral(" slow overlay draw: 150ms (frozen=no, dirty=(1.0, 2.0, 3.0, 4.5))")),
                 qPrintable(line));
    QCOMPARE(v.drawing().slowDrawLogsRemaining(), 0);
}

QTEST_MAIN(TestScreenshotOverlayDrawing)
#include "tst_screenshot_overlay_drawing.moc"
