// The crop handles of a picture sticker edited in place, over fake panels: handle and grip
// drags with what they report, the grip's place, hit tests at screen points, drawing, and
// the panel's frame, owner and following. The view's points are the sticker's content
// points (y down) moved by the 16-point margin; screen rectangles are y-up.
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/window/StickerImageCropOverlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(RectHandle)
Q_DECLARE_METATYPE(std::optional<RectHandle>)

namespace {

// A 400 x 300 picture filling the sticker; the crop starts at (100, 80), 200 x 140, so in
// the view it spans x 116...316 and y 96...236.
const QRectF pictureRect(0, 0, 400, 300);
const QRectF startCrop(100, 80, 200, 140);

struct CropFixture {
    explicit CropFixture(bool compositing = true, const QRectF& frame = QRectF(100, 200, 400, 300)) {
        windows.compositing = compositing;
        sticker = std::make_unique<StickerPanel>(windows, screens, frame);
        overlay = std::make_unique<StickerImageCropOverlay>(windows, screens);
        CropChromeView& view = overlay->drawingView();
        view.onCropRectChanged = [this](const QRectF& rect) { crops << rect; };
        view.onCornerRadiusChanged = [this](double radius) { radii << radius; };
        view.onDragStateChanged = [this](bool dragging) { events << (dragging ? "drag" : "drop"); };
        overlay->update(pictureRect, startCrop);
    }

    CropChromeView& view() const { return overlay->drawingView(); }

    void mouse(QEvent::Type type, const QPointF& local) {
        const bool release = type == QEvent::MouseButtonRelease;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view().mapToGlobal(local), button,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    void drag(const QPointF& from, const QList<QPointF>& through) {
        mouse(QEvent::MouseButtonPress, from);
        for (const QPointF& p : through)
            mouse(QEvent::MouseMove, p);
        mouse(QEvent::MouseButtonRelease, through.isEmpty() ? from : through.last());
    }

    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
    FakePanelWindows windows;
    std::unique_ptr<StickerPanel> sticker;
    std::unique_ptr<StickerImageCropOverlay> overlay;
    QList<QRectF> crops;
    QList<double> radii;
    QStringList events;
};

QImage drawn(CropChromeView& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestStickerCropOverlay : public QObject {
    Q_OBJECT

private slots:
    void handleDrags_data() {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<RectHandle>("handle");
        QTest::addColumn<QRectF>("crop");
        QTest::newRow("right edge out")
            << QPointF(316, 166) << QPointF(356, 170) << RectHandle::right << QRectF(100, 80, 240, 140);
        QTest::newRow("top edge up") << QPointF(216, 96) << QPointF(230, 60) << RectHandle::top
                                     << QRectF(100, 44, 200, 176);
        QTest::newRow("top-left corner in, within reach of the corner")
            << QPointF(110, 92) << QPointF(136, 116) << RectHandle::topLeft << QRectF(120, 100, 180, 120);
        QTest::newRow("top-left past the opposite corner: 24 square at it")
            << QPointF(116, 96) << QPointF(400, 300) << RectHandle::topLeft << QRectF(276, 196, 24, 24);
        QTest::newRow("bottom-right past the opposite corner: 24 square at it")
            << QPointF(316, 236) << QPointF(0, 0) << RectHandle::bottomRight << QRectF(100, 80, 24, 24);
        QTest::newRow("left edge outside the picture stops at its border")
            << QPointF(116, 166) << QPointF(-50, 150) << RectHandle::left << QRectF(0, 80, 300, 140);
        QTest::newRow("bottom edge outside the picture stops at its border")
            << QPointF(216, 236) << QPointF(216, 500) << RectHandle::bottom << QRectF(100, 80, 200, 220);
        QTest::newRow("top-right corner out of both sides")
            << QPointF(316, 96) << QPointF(500, -100) << RectHandle::topRight << QRectF(100, 0, 300, 220);
        QTest::newRow("bottom-left corner: no aspect lock")
            << QPointF(116, 236) << QPointF(60, 250) << RectHandle::bottomLeft << QRectF(44, 80, 256, 154);
    }
    void handleDrags() {
        QFETCH(QPointF, press);
        QFETCH(QPointF, to);
        QFETCH(RectHandle, handle);
        QFETCH(QRectF, crop);
        CropFixture f;
        f.mouse(QEvent::MouseButtonPress, press);
        QCOMPARE(f.view().activeHandle(), std::optional<RectHandle>(handle));
        QCOMPARE(f.view().hoverHandle(), std::optional<RectHandle>(handle));
        QCOMPARE(f.events, QStringList{"drag"});
        // Halfway, then the end: a report on every drag event, in content points.
        f.mouse(QEvent::MouseMove, (press + to) / 2);
        f.mouse(QEvent::MouseMove, to);
        QCOMPARE(f.crops.size(), 2);
        QCOMPARE(f.crops.last(), crop);
        QCOMPARE(f.view().cropRect(), crop);
        f.mouse(QEvent::MouseButtonRelease, to);
        QCOMPARE(f.events, (QStringList{"drag", "drop"}));
        QCOMPARE(f.view().activeHandle(), std::nullopt);
        QCOMPARE(f.view().cropRect(), crop);
        QVERIFY(f.radii.isEmpty());
    }

    void pressesAwayFromHandlesReportNothing_data() {
        QTest::addColumn<QPointF>("press");
        QTest::newRow("inside the crop") << QPointF(216, 166);
        QTest::newRow("on the picture outside the crop") << QPointF(370, 280);
        QTest::newRow("in the margin") << QPointF(4, 4);
    }
    void pressesAwayFromHandlesReportNothing() {
        QFETCH(QPointF, press);
        CropFixture f;
        f.drag(press, {press + QPointF(30, 20), press + QPointF(60, 40)});
        QVERIFY(f.events.isEmpty());
        QVERIFY(f.crops.isEmpty());
        QVERIFY(f.radii.isEmpty());
        QCOMPARE(f.view().cropRect(), startCrop);
        QCOMPARE(f.view().hoverHandle(), std::nullopt);
        QCOMPARE(f.view().cornerRadius(), 0.0);
    }

    void gripGeometry_data() {
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QPointF>("centre");
        // In the view: the crop's top-left corner is at (116, 96) for the start crop.
        QTest::newRow("radius 0: 14 inside") << startCrop << 0.0 << QPointF(130, 110);
        QTest::newRow("radius 30: at the radius") << startCrop << 30.0 << QPointF(146, 126);
        QTest::newRow("crop 20 high: 10 inside") << QRectF(100, 80, 200, 20) << 0.0 << QPointF(126, 106);
        QTest::newRow("radius past half the shorter side")
            << QRectF(100, 80, 60, 200) << 50.0 << QPointF(146, 126);
    }
    void gripGeometry() {
        QFETCH(QRectF, crop);
        QFETCH(double, radius);
        QFETCH(QPointF, centre);
        CropFixture f;
        f.overlay->update(pictureRect, crop);
        f.view().setCornerRadius(radius);
        QCOMPARE(f.view().radiusGripCentre(), centre);
        // Hit within 8 points of the centre on each axis.
        QVERIFY(f.view().radiusGripHit(centre + QPointF(8, -8)));
        QVERIFY(!f.view().radiusGripHit(centre + QPointF(8.5, 0)));
        QVERIFY(!f.view().radiusGripHit(centre + QPointF(0, -8.5)));
    }

    void radiusDrags_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<QPointF>("moved");
        QTest::addColumn<double>("radius");
        QTest::newRow("30 right, 10 down from 5: the smaller counts") << 5.0 << QPointF(30, 10) << 15.0;
        QTest::newRow("10 right, 30 down from 5") << 5.0 << QPointF(10, 30) << 15.0;
        QTest::newRow("left below 0 stops at 0") << 5.0 << QPointF(-30, 10) << 0.0;
        QTest::newRow("up below 0 stops at 0") << 20.0 << QPointF(40, -40) << 0.0;
        QTest::newRow("far out: half the shorter side") << 5.0 << QPointF(300, 300) << 70.0;
    }
    void radiusDrags() {
        QFETCH(double, start);
        QFETCH(QPointF, moved);
        QFETCH(double, radius);
        CropFixture f;
        f.view().setCornerRadius(start);
        const QPointF grip = f.view().radiusGripCentre();
        f.mouse(QEvent::MouseButtonPress, grip);
        QVERIFY(f.view().isDraggingRadius());
        QVERIFY(f.view().radiusHovered());
        QCOMPARE(f.view().activeHandle(), std::nullopt);
        f.mouse(QEvent::MouseMove, grip + moved / 2);
        f.mouse(QEvent::MouseMove, grip + moved);
        QCOMPARE(f.radii.size(), 2);
        QCOMPARE(f.radii.last(), radius);
        QCOMPARE(f.view().cornerRadius(), radius);
        // The report comes on every drag event, also when the radius stays.
        f.mouse(QEvent::MouseMove, grip + moved);
        QCOMPARE(f.radii, (QList<double>{f.radii.first(), radius, radius}));
        f.mouse(QEvent::MouseButtonRelease, grip + moved);
        QVERIFY(!f.view().isDraggingRadius());
        QCOMPARE(f.events, (QStringList{"drag", "drop"}));
        QVERIFY(f.crops.isEmpty());
        QCOMPARE(f.view().cropRect(), startCrop);
    }

    void releaseSetsHoverFromThePointer() {
        CropFixture f;
        // Released away from the grip: not hovered any more.
        const QPointF grip = f.view().radiusGripCentre();
        f.drag(grip, {grip + QPointF(40, 40)});
        QVERIFY(!f.view().radiusHovered());
        // Released on a handle after a handle drag: that handle is hovered.
        f.drag(QPointF(316, 166), {QPointF(330, 166)});
        QCOMPARE(f.view().hoverHandle(), std::optional<RectHandle>(RectHandle::right));
        // A right click starts nothing.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(316, 166), QPointF(316, 166), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&f.view(), &right);
        QCOMPARE(f.view().activeHandle(), std::nullopt);
        QCOMPARE(f.events, (QStringList{"drag", "drop", "drag", "drop"}));
    }

    void cursorFollowsTheHoverState() {
        CropFixture f;
        CropChromeView& view = f.view();
        QVERIFY(!view.testAttribute(Qt::WA_SetCursor));
        f.overlay->setHoverHandle(RectHandle::right);
        QVERIFY(view.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(view.cursor().shape(), Qt::BitmapCursor);
        const QPixmap resize = view.cursor().pixmap();
        // The grip wins over a handle, and its glyph differs from the resize arrow.
        f.overlay->setRadiusHovered(true);
        QVERIFY(view.cursor().pixmap().toImage() != resize.toImage());
        f.overlay->setHoverHandle(std::nullopt);
        QVERIFY(view.testAttribute(Qt::WA_SetCursor));
        f.overlay->setRadiusHovered(false);
        QVERIFY(!view.testAttribute(Qt::WA_SetCursor));
        // A press on a handle shows its cursor for the drag; released off every handle, none.
        f.drag(QPointF(316, 166), {QPointF(380, 120), QPointF(380, 40)});
        QVERIFY(!view.testAttribute(Qt::WA_SetCursor));
    }

    void drawsOnlyWithAPicture() {
        CropFixture f;
        f.overlay->show(*f.sticker);
        f.overlay->update(QRectF(), QRectF());
        const QImage empty = drawn(f.view());
        QCOMPARE(empty.size(), QSize(432, 332));
        for (int y = 0; y < empty.height(); y += 3)
            for (int x = 0; x < empty.width(); x += 3)
                QCOMPARE(qAlpha(empty.pixel(x, y)), 0);

        f.overlay->update(pictureRect, startCrop);
        f.view().setCornerRadius(40);
        const QImage image = drawn(f.view());
        const auto veiled = [&](QPoint p) { return qAbs(qAlpha(image.pixel(p)) - 128) <= 1; };
        // Veiled outside the crop, also in its rounded corner; clear inside and in the margin.
        QVERIFY(veiled(QPoint(60, 60)));
        QVERIFY(veiled(QPoint(124, 104)));
        QCOMPARE(qAlpha(image.pixel(216, 166)), 0);
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
        // The grip: white at rest, blue while hovered.
        const QPoint grip = f.view().radiusGripCentre().toPoint();
        QCOMPARE(QColor(image.pixel(grip)), QColor(Qt::white));
        f.view().setRadiusHovered(true);
        const QColor hovered(drawn(f.view()).pixel(grip));
        QVERIFY(hovered.blue() > 200 && hovered.red() < 60);
    }

    void showPlacesAndAttachesOnce() {
        CropFixture f;
        f.sticker->showInFront();
        f.overlay->show(*f.sticker);
        f.overlay->show(*f.sticker);
        QVERIFY(f.overlay->isOnScreen());
        QCOMPARE(f.overlay->frame(), QRectF(84, 184, 432, 332));
        // Qt's y is 900 - the top edge (516).
        QCOMPARE(f.overlay->panel().geometry(), QRect(84, 384, 432, 332));
        QCOMPARE(f.view().geometry(), QRect(0, 0, 432, 332));
        const PanelWindowState* state = f.windows.state(f.overlay->panel());
        QCOMPARE(state->role, PanelRole::attached);
        QCOMPARE(state->owner, static_cast<QWidget*>(f.sticker.get()));
        QCOMPARE(f.windows.state(*f.sticker)->attached.size(), size_t(1));
        QCOMPARE(f.windows.showCount(f.overlay->panel()), 1);
        // The canvas keeps the pointer until the owner hands it over.
        QVERIFY(!f.overlay->isHandleInteractive());
        f.overlay->setHandleInteractive(true);
        QVERIFY(f.overlay->isHandleInteractive());
        QVERIFY(!state->ignoresMouseEvents);
        f.overlay->setHandleInteractive(false);
        QVERIFY(state->ignoresMouseEvents);

        // It follows the sticker's moves and resizes...
        f.sticker->setFrameOrigin(QPointF(300, 100));
        QCOMPARE(f.overlay->frame(), QRectF(284, 84, 432, 332));
        f.sticker->setFrame(QRectF(300, 100, 200, 150));
        QCOMPARE(f.overlay->frame(), QRectF(284, 84, 232, 182));
        QCOMPARE(f.view().size(), QSize(232, 182));
        // ...until hidden: detached and off the screen.
        f.overlay->hide();
        QVERIFY(!f.overlay->isOnScreen());
        QCOMPARE(state->owner, nullptr);
        QVERIFY(f.windows.state(*f.sticker)->attached.empty());
        f.sticker->setFrameOrigin(QPointF(500, 100));
        QCOMPARE(f.overlay->frame(), QRectF(284, 84, 232, 182));
    }

    void screenHitTests_data() {
        QTest::addColumn<QPointF>("screen");
        QTest::addColumn<std::optional<RectHandle>>("handle");
        QTest::addColumn<bool>("grip");
        // Panel frame (84, 184, 432, 332): a view point (x, y) is at screen (84 + x, 516 - y).
        QTest::newRow("top-left corner, the visual one")
            << QPointF(200, 420) << std::optional<RectHandle>(RectHandle::topLeft) << false;
        QTest::newRow("bottom edge, low on the screen")
            << QPointF(300, 280) << std::optional<RectHandle>(RectHandle::bottom) << false;
        QTest::newRow("right edge, 9 outside")
            << QPointF(409, 350) << std::optional<RectHandle>(RectHandle::right) << false;
        QTest::newRow("right edge, 11 outside") << QPointF(411, 350) << std::optional<RectHandle>() << false;
        QTest::newRow("the grip") << QPointF(214, 406) << std::optional<RectHandle>() << true;
        QTest::newRow("inside") << QPointF(300, 350) << std::optional<RectHandle>() << false;
    }
    void screenHitTests() {
        QFETCH(QPointF, screen);
        QFETCH(std::optional<RectHandle>, handle);
        QFETCH(bool, grip);
        CropFixture f;
        f.overlay->show(*f.sticker);
        QCOMPARE(f.overlay->handle(screen), handle);
        QCOMPARE(f.overlay->isRadiusGrip(screen), grip);
    }

    void opaquePanelIsCutToTheChrome() {
        // Without a compositing manager nothing can be clear: the panel shows only the veil,
        // the border, the handles and the grip.
        CropFixture f(false);
        f.overlay->show(*f.sticker);
        // Cut before it first comes on screen, not only once painted.
        const PanelWindowState* state = f.windows.state(f.overlay->panel());
        QVERIFY(state->visibleShape && state->visibleShape->contains(QPoint(60, 60)));
        QVERIFY(QTest::qWaitForWindowExposed(&f.overlay->panel()));
        f.overlay->drawingView().repaint();
        const QRegion& shape = *state->visibleShape;
        QVERIFY(shape.contains(QPoint(60, 60)));    // veil
        QVERIFY(!shape.contains(QPoint(216, 166))); // inside the crop
        QVERIFY(!shape.contains(QPoint(5, 5)));     // margin
        QVERIFY(shape.contains(QPoint(116, 100)));  // the top-left handle
        QVERIFY(shape.contains(f.view().radiusGripCentre().toPoint()));
        // A crop drag changes it.
        f.drag(QPointF(316, 166), {QPointF(380, 166)});
        f.overlay->drawingView().repaint();
        QVERIFY(!state->visibleShape->contains(QPoint(340, 166)));
    }
};

QTEST_MAIN(TestStickerCropOverlay)
#include "tst_sticker_crop_overlay.moc"
