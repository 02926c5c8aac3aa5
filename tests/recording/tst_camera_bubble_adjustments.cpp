// The camera bubble's view and what the user does to it, offscreen with fake window
// services and a stand-in controller: dragging and snapping, corners, wheel and pinch,
// zoom and pan, the menu's choices and its level while open.
#include "CameraBubbleTestSupport.h"

#include "platform/fake/ManualScheduler.h"
#include "shared/localization/Localization.h"
#include "shared/ui/PinchGestureRouter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

namespace {

// Presses, moves and releases at a point of the screens (y up).
struct Pointer {
    FakeScreens& screens;
    QWidget& view;

    void send(QEvent::Type type, const QPointF& at, const QPointF& screen, Qt::MouseButton button,
              Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        screens.setPointer(screen);
        QMouseEvent event(type, at, screens.toQt(screen), button, buttons, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    void press(const QPointF& at, const QPointF& screen, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at, screen, button, button, modifiers);
    }
    void move(const QPointF& at, const QPointF& screen, Qt::KeyboardModifiers modifiers = {}) {
        send(QEvent::MouseMove, at, screen, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(const QPointF& at, const QPointF& screen) {
        send(QEvent::MouseButtonRelease, at, screen, Qt::LeftButton, Qt::NoButton);
    }
};

void wheel(QWidget& view, const QPoint& pixels, const QPoint& angle, Qt::KeyboardModifiers modifiers) {
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    QWheelEvent event(at, view.mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&view, &event);
}

bool pinch(PinchGestureRouter& router, double magnification, Qt::KeyboardModifiers modifiers = {}) {
    QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(),
                              QPointF(), QPointF(), magnification, QPointF(), 0);
    event.setModifiers(modifiers);
    return router.offer(event);
}

} // namespace

class TestCameraBubbleAdjustments : public QObject {
    Q_OBJECT
private slots:
    void init() { L(QStringLiteral("record.camera.size")); }

    void dragSnapsToTheMiddleAndStoresThePosition();
    void dragWithoutTravelStaysAtTheEdge();
    void marginPressesStartNothing();
    void altDragPansOnlyWhenThePictureCan();
    void cursorFollowsThePointersState();
    void cornerMoveAnimatesUnlessAlreadyThere();
    void scrollFactors_data();
    void scrollFactors();
    void scrollingResizesAndStoresTheSize();
    void sizeStaysWithinTheRegion();
    void pinchResizesOrZooms();
    void pinchUnderAnotherWindowIsNotUsed();
    void zoomStopsAtOneAndResetsThePan();
    void panningMovesTheCropAgainstThePointer();
    void menuOpensAtPopUpLevelAndComesBack();
    void menuOpensAboveARectangleAtTheScreensBottom();
    void menuChoicesAreStored();
    void anotherCameraBringsItsOwnFraming();
    void theSizeInForceSavesNothing();
    void unknownTagDoesNothing();
    void viewLooks();
};

void TestCameraBubbleAdjustments::dragSnapsToTheMiddleAndStoresThePosition() {
    BubbleFixture f;
    f.host.region = QRectF(0, 0, 1000, 800);
    f.host.options.size = 160; // box 180: travel 788 x 588
    f.host.show();
    RecordingCameraBubblePanel& panel = *f.host.panel;
    f.adjustments.connect(panel.bubble());
    QCOMPARE(panel.frame(), QRectF(804, 16, 180, 180));
    Pointer pointer{f.screens, panel.bubble()};
    const QPointF inside(90, 90);
    pointer.press(inside, QPointF(894, 106));
    QVERIFY(panel.bubble().isDragging());
    // x to 402 (relative 0.4898): within 18 points of the middle at 410; y 100 up, free.
    pointer.move(inside, QPointF(894 - 402, 106 + 100));
    QCOMPARE(panel.frame().topLeft(), QPointF(410, 116));
    QCOMPARE(f.preferences.position().x(), 0.5);
    QVERIFY(std::abs(f.preferences.position().y() - 100.0 / 588) < 1e-9);
    // 10 points up from the bottom gap: snapped down to it.
    pointer.move(inside, QPointF(894 - 402, 106 + 10));
    QCOMPARE(panel.frame().topLeft(), QPointF(410, 16));
    QCOMPARE(f.preferences.position().y(), 0.0);
    // Farther than 18 points from the middle: free.
    pointer.move(inside, QPointF(894 - 300, 106 + 10));
    QCOMPARE(panel.frame().x(), 504.0);
    pointer.release(inside, QPointF(894 - 300, 106 + 10));
    QVERIFY(!panel.bubble().isDragging());
    QCOMPARE(f.preferences.position().x(), (504.0 - 16) / 788);
    QVERIFY(f.host.reconfigured.isEmpty());
}

void TestCameraBubbleAdjustments::dragWithoutTravelStaysAtTheEdge() {
    BubbleFixture f;
    f.host.options.size = 160;
    f.host.region = QRectF(100, 100, 212, 600); // exactly the box and both gaps wide
    f.host.show();
    f.adjustments.dragBegan();
    f.adjustments.drag(QSizeF(300, 0));
    QCOMPARE(f.preferences.position().x(), 0.0);
    QCOMPARE(f.host.panel->frame().x(), 116.0);
}

void TestCameraBubbleAdjustments::marginPressesStartNothing() {
    BubbleFixture f;
    f.host.show();
    RecordingCameraBubbleView& view = f.host.panel->bubble();
    int menus = 0;
    int drags = 0;
    view.onMenu = [&] { ++menus; };
    view.onDragBegan = [&] { ++drags; };
    Pointer pointer{f.screens, view};
    pointer.press(QPointF(4, 4), QPointF(), {}, Qt::RightButton);
    pointer.press(QPointF(4, 60), QPointF());
    QCOMPARE(menus, 0);
    QCOMPARE(drags, 0);
    QVERIFY(!view.isDragging());
    pointer.press(QPointF(40, 60), QPointF(), {}, Qt::RightButton);
    QCOMPARE(menus, 1);
}

void TestCameraBubbleAdjustments::altDragPansOnlyWhenThePictureCan() {
    BubbleFixture f;
    f.host.options.size = 160;
    f.host.options.shape = RecordingCameraShape::wide;
    f.host.source = QSizeF(1920, 1080); // a wide picture of a wide frame: nothing to pan at zoom 1
    f.host.show();
    RecordingCameraBubbleView& view = f.host.panel->bubble();
    f.adjustments.connect(view);
    QVERIFY(!f.adjustments.canPan());
    const QRectF before = f.host.panel->frame();
    Pointer pointer{f.screens, view};
    pointer.press(QPointF(50, 50), QPointF(500, 500), Qt::AltModifier);
    QVERIFY(view.isDragging());
    pointer.move(QPointF(50, 50), QPointF(400, 500), Qt::AltModifier);
    QVERIFY(f.host.panel->frame().x() < before.x());
    pointer.release(QPointF(50, 50), QPointF(400, 500));

    // Zoomed in, Alt pans; letting go of Alt mid-way keeps panning.
    f.host.options.zoom = 2;
    QVERIFY(f.adjustments.canPan());
    const QRectF placed = f.host.panel->frame();
    pointer.press(QPointF(50, 50), QPointF(500, 500), Qt::AltModifier);
    QVERIFY(view.isPanning());
    pointer.move(QPointF(50, 50), QPointF(510, 500));
    pointer.move(QPointF(50, 50), QPointF(520, 500));
    pointer.release(QPointF(50, 50), QPointF(520, 500));
    QCOMPARE(f.host.panel->frame(), placed);
    QCOMPARE(f.host.reconfigured.size(), 2);
    QVERIFY(f.host.options.pan.x() < 0);
    QCOMPARE(f.preferences.framingForDeviceID(std::nullopt).pan, f.host.options.pan);
}

void TestCameraBubbleAdjustments::cursorFollowsThePointersState() {
    BubbleFixture f;
    f.host.show();
    RecordingCameraBubbleView& view = f.host.panel->bubble();
    bool pannable = false;
    int pans = 0;
    view.canPan = [&] { return pannable; };
    view.onPan = [&](QSizeF) { ++pans; };
    auto hover = [&](const QPointF& at, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(QEvent::MouseMove, at, f.screens.toQt(QPointF()), Qt::NoButton, Qt::NoButton,
                          modifiers);
        QApplication::sendEvent(&view, &event);
        return view.cursor().shape();
    };
    QCOMPARE(hover(QPointF(90, 90)), Qt::OpenHandCursor);
    QCOMPARE(hover(QPointF(90, 90), Qt::AltModifier), Qt::OpenHandCursor);
    pannable = true;
    QCOMPARE(hover(QPointF(90, 90), Qt::AltModifier), Qt::CrossCursor);
    QCOMPARE(hover(QPointF(3, 90)), Qt::ArrowCursor);
    // Pressing Alt during a drag keeps dragging.
    Pointer pointer{f.screens, view};
    pointer.press(QPointF(90, 90), QPointF(500, 500));
    QCOMPARE(view.cursor().shape(), Qt::ClosedHandCursor);
    pointer.move(QPointF(90, 90), QPointF(520, 500), Qt::AltModifier);
    QVERIFY(view.isDragging());
    QCOMPARE(pans, 0);
    // Hovering changes nothing while a button is held.
    QCOMPARE(hover(QPointF(3, 90)), Qt::ClosedHandCursor);
    pointer.release(QPointF(90, 90), QPointF(520, 500));
    QCOMPARE(view.cursor().shape(), Qt::OpenHandCursor);
}

void TestCameraBubbleAdjustments::cornerMoveAnimatesUnlessAlreadyThere() {
    ManualScheduler clock;
    BubbleFixture f;
    f.host.region = QRectF(0, 0, 1000, 800);
    f.host.options.size = 160;
    f.host.show();
    RecordingCameraBubblePanel& panel = *f.host.panel;
    f.defaults->removeObject("recording.camera.relativeX");
    f.adjustments.moveToCorner(RecordingCameraCorner::bottomRight);
    // Stored again; nothing moves.
    QVERIFY(f.defaults->objectForKey("recording.camera.relativeX"));
    clock.advance(0.05);
    QCOMPARE(panel.frame(), QRectF(804, 16, 180, 180));

    f.adjustments.moveToCorner(RecordingCameraCorner::topLeft);
    QCOMPARE(f.preferences.position(), QPointF(0, 1));
    clock.advance(0.07);
    const QRectF midway = panel.frame();
    QVERIFY(midway.x() < 804 && midway.x() > 16);
    clock.advance(0.2);
    QCOMPARE(panel.frame(), QRectF(16, 604, 180, 180));
}

void TestCameraBubbleAdjustments::scrollFactors_data() {
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("zoom");
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("trackpad 10") << QPoint(0, 10) << QPoint(0, 120) << 0 << 5.0 << 0.0;
    QTest::newRow("trackpad 10, shift") << QPoint(0, 10) << QPoint(0, 120) << shift << 1.25 << 0.0;
    QTest::newRow("trackpad 10, alt") << QPoint(0, 10) << QPoint(0, 120) << alt << 0.0 << 0.04;
    QTest::newRow("trackpad 10, alt shift")
        << QPoint(0, 10) << QPoint(0, 120) << (alt | shift) << 0.0 << 0.01;
    QTest::newRow("sideways trackpad") << QPoint(-8, 0) << QPoint(-120, 0) << 0 << -4.0 << 0.0;
    QTest::newRow("wheel notch") << QPoint() << QPoint(0, 120) << 0 << 6.0 << 0.0;
    QTest::newRow("wheel notch, shift") << QPoint() << QPoint(0, 120) << shift << 1.5 << 0.0;
    QTest::newRow("wheel notch, alt") << QPoint() << QPoint(0, 120) << alt << 0.0 << 0.05;
    QTest::newRow("wheel notch down") << QPoint() << QPoint(0, -120) << 0 << -6.0 << 0.0;
    QTest::newRow("nothing") << QPoint() << QPoint() << 0 << 0.0 << 0.0;
}

void TestCameraBubbleAdjustments::scrollFactors() {
    QFETCH(QPoint, pixels);
    QFETCH(QPoint, angle);
    QFETCH(int, modifiers);
    QFETCH(double, size);
    QFETCH(double, zoom);
    FakeScreens screens;
    RecordingCameraBubbleView view(RecordingCameraOptions(), screens, nullptr);
    view.resize(180, 180);
    QList<double> sizes;
    QList<double> zooms;
    view.onScrollSize = [&](double delta) { sizes.append(delta); };
    view.onScrollZoom = [&](double delta) { zooms.append(delta); };
    wheel(view, pixels, angle, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(sizes, size != 0 ? QList<double>{size} : QList<double>{});
    QCOMPARE(zooms.size(), zoom != 0 ? 1 : 0);
    if (zoom != 0)
        QVERIFY(std::abs(zooms.first() - zoom) < 1e-12);
}

void TestCameraBubbleAdjustments::scrollingResizesAndStoresTheSize() {
    BubbleFixture f;
    f.host.region = QRectF(0, 0, 800, 600); // automatic: 160
    f.host.show();
    f.adjustments.connect(f.host.panel->bubble());
    QCOMPARE(f.host.panel->frame().size(), QSizeF(180, 180));
    wheel(f.host.panel->bubble(), QPoint(0, -20), QPoint(0, -240), {});
    QCOMPARE(f.host.options.size, 150.0);
    QVERIFY(!f.host.options.sizeIsAutomatic());
    QCOMPARE(f.settings.load().recordingCameraSize, 150);
    QCOMPARE(f.host.panel->frame().size(), QSizeF(170, 170));
    // Stays where it was told to be: the bottom right corner.
    QCOMPARE(f.host.panel->frame().topLeft(), QPointF(800 - 16 - 170, 16));
}

void TestCameraBubbleAdjustments::sizeStaysWithinTheRegion() {
    BubbleFixture f;
    f.host.region = QRectF(0, 0, 200, 150); // at most 98
    f.host.options.size = 90;
    f.host.show();
    f.adjustments.adjustSize(100);
    QCOMPARE(f.host.options.size, 98.0);
    f.adjustments.adjustSize(100);
    QCOMPARE(f.host.reconfigured.size(), 1);
    f.adjustments.adjustSize(-100);
    QCOMPARE(f.host.options.size, 72.0);
    f.host.region = QRectF(0, 0, 100, 100);
    f.adjustments.adjustSize(10);
    QCOMPARE(f.host.reconfigured.size(), 2);
    // Without a bubble nothing changes.
    f.host.panel.reset();
    f.host.region = QRectF(0, 0, 800, 600);
    f.adjustments.adjustSize(10);
    QCOMPARE(f.host.reconfigured.size(), 2);
}

void TestCameraBubbleAdjustments::pinchResizesOrZooms() {
    BubbleFixture f;
    f.host.region = QRectF(0, 0, 1200, 900);
    f.host.options.size = 200;
    f.host.show();
    f.host.panel->show();
    f.adjustments.connect(f.host.panel->bubble());
    const QRectF frame = f.host.panel->frame();
    f.screens.setPointer(frame.center());
    QVERIFY(pinch(f.host.pinches, 0.1));
    QCOMPARE(f.host.options.size, 220.0);
    QVERIFY(pinch(f.host.pinches, 0.1, Qt::AltModifier));
    QVERIFY(std::abs(f.host.options.zoom - 1.15) < 1e-9);
    QVERIFY(!pinch(f.host.pinches, 0));
    // Over the margin, or away from the bubble, the pinch goes on to others.
    f.screens.setPointer(f.host.panel->frame().topLeft() + QPointF(3, 3));
    QVERIFY(!pinch(f.host.pinches, 0.1));
    f.host.panel->hide();
    f.screens.setPointer(f.host.panel->frame().center());
    QVERIFY(!pinch(f.host.pinches, 0.1));
    QCOMPARE(f.host.reconfigured.size(), 2);
}

void TestCameraBubbleAdjustments::pinchUnderAnotherWindowIsNotUsed() {
    BubbleFixture f;
    f.host.show();
    f.host.panel->show();
    const QRectF frame = f.host.panel->frame();
    f.screens.setPointer(frame.center());
    const QRectF qtFrame = f.screens.toQt(frame);
    WindowListEntry other;
    other.number = 4242;
    other.bounds = qtFrame.adjusted(-20, -20, 20, 20);
    WindowListEntry bubble;
    bubble.number = f.host.panel->overlayWindowID();
    bubble.bounds = qtFrame;
    f.windowServer.setWindowList({other, bubble});
    QVERIFY(!f.adjustments.magnify(0.1, {}));
    f.windowServer.setWindowList({bubble, other});
    QVERIFY(f.adjustments.magnify(0.1, {}));
    QCOMPARE(f.host.reconfigured.size(), 1);
}

void TestCameraBubbleAdjustments::zoomStopsAtOneAndResetsThePan() {
    BubbleFixture f;
    f.host.options.zoom = 1.2;
    f.host.options.pan = QPointF(0.4, -0.3);
    f.host.options.deviceID = QStringLiteral("cam-a");
    f.host.show();
    f.adjustments.adjustZoom(-0.5);
    QCOMPARE(f.host.options.zoom, 1.0);
    QCOMPARE(f.host.options.pan, QPointF(0, 0));
    QCOMPARE(f.preferences.framingForDeviceID(QStringLiteral("cam-a")),
             RecordingCameraPreferences::Framing());
    QVERIFY(f.defaults->objectForKey("recording.camera.framing.cam-a.zoom"));
    f.host.options.zoom = 2.5;
    f.adjustments.adjustZoom(0.3);
    f.adjustments.adjustZoom(0.00005);
    QCOMPARE(f.host.reconfigured.size(), 1);
    f.adjustments.adjustZoom(-0.5);
    QCOMPARE(f.host.options.zoom, 2.0);
    QCOMPARE(f.preferences.framingForDeviceID(QStringLiteral("cam-a")).zoom, 2.0);
}

void TestCameraBubbleAdjustments::panningMovesTheCropAgainstThePointer() {
    BubbleFixture f;
    f.host.options.size = 160;
    f.host.show();
    // No frame yet: nothing to pan.
    f.adjustments.panBy(QSizeF(16, 0));
    QVERIFY(!f.adjustments.canPan());
    f.host.source = QSizeF(1920, 1080);
    QVERIFY(f.adjustments.canPan());
    f.adjustments.panBy(QSizeF(16, 0));
    QVERIFY(std::abs(f.host.options.pan.x() + 0.257) < 0.001);
    f.adjustments.panBy(QSizeF(0, 16)); // no vertical freedom at zoom 1
    QCOMPARE(f.host.reconfigured.size(), 1);
    f.host.options.mirrored = true;
    f.adjustments.panBy(QSizeF(16, 0));
    QVERIFY(std::abs(f.host.options.pan.x()) < 1e-9);
}

void TestCameraBubbleAdjustments::menuOpensAtPopUpLevelAndComesBack() {
    BubbleFixture f;
    f.host.stage = RecordingCameraStage::arming;
    f.host.show();
    RecordingCameraBubblePanel& panel = *f.host.panel;
    QCOMPARE(panel.level(), 103);
    QCOMPARE(f.windows.state(panel)->level, 103);
    QList<qint64> levelsWhileOpen;
    QList<bool> openWhileOpen;
    f.adjustments.setMenuRunner([&](QMenu&, const QPoint&) {
        levelsWhileOpen.append(panel.level());
        openWhileOpen.append(RecordingCameraAdjustments::isMenuOpen());
    });
    f.adjustments.presentMenu(std::nullopt);
    QCOMPARE(levelsWhileOpen, QList<qint64>{101});
    QCOMPARE(openWhileOpen, QList<bool>{true});
    QCOMPARE(panel.level(), 103);
    QVERIFY(!RecordingCameraAdjustments::isMenuOpen());
    // While recording the bubble is below the pop-up level already.
    f.host.stage = RecordingCameraStage::recording;
    panel.setLevel(RecordingCameraLevels::recording);
    f.adjustments.presentMenu(std::nullopt);
    QCOMPARE(levelsWhileOpen.last(), 24);
    QCOMPARE(panel.level(), 24);
}

void TestCameraBubbleAdjustments::menuOpensAboveARectangleAtTheScreensBottom() {
    BubbleFixture f;
    f.host.show();
    QPoint shownAt;
    int height = 0;
    f.adjustments.setMenuRunner([&](QMenu& menu, const QPoint& at) {
        shownAt = at;
        height = menu.sizeHint().height();
    });
    // A button 20 points above the dock (visible frame from y 40): the menu goes above it.
    f.adjustments.presentMenu(QRectF(300, 60, 30, 30));
    QVERIFY(height > 100);
    QCOMPARE(shownAt, QPoint(300, 1080 - (60 + 30 + 4 + height)));
    // High on the screen it hangs below.
    f.adjustments.presentMenu(QRectF(300, 900, 30, 30));
    QCOMPARE(shownAt, QPoint(300, 1080 - (900 - 4)));
    // Without a rectangle: at the pointer.
    f.screens.setPointer(QPointF(640, 480));
    f.adjustments.presentMenu(std::nullopt);
    QCOMPARE(shownAt, QPoint(640, 600));
}

void TestCameraBubbleAdjustments::menuChoicesAreStored() {
    BubbleFixture f;
    f.host.show();
    auto choose = [&](const QString& path) {
        f.adjustments.setMenuRunner([&](QMenu& menu, const QPoint&) {
            QMenu* current = &menu;
            const QStringList steps = path.split(u'/');
            for (int i = 0; i < steps.size(); ++i) {
                for (QAction* item : current->actions()) {
                    if (!item->text().startsWith(steps.at(i)))
                        continue;
                    if (i + 1 < steps.size())
                        current = item->menu();
                    else
                        item->trigger();
                    break;
                }
            }
        });
        f.adjustments.presentMenu(std::nullopt);
    };
    choose(L(QStringLiteral("record.camera.shape")) + u'/' + L(QStringLiteral("record.camera.shape.wide")));
    QCOMPARE(f.host.options.shape, RecordingCameraShape::wide);
    QCOMPARE(f.settings.load().recordingCameraShape, RecordingCameraShape::wide);
    QCOMPARE(f.host.panel->frame().size(), QSizeF(180, 110)); // 160 x 90 content
    choose(L(QStringLiteral("record.camera.border")) + u'/' +
           L(QStringLiteral("record.camera.border.accent")));
    QCOMPARE(f.preferences.border(), RecordingCameraBorder::accent);
    choose(L(QStringLiteral("record.camera.shadow")));
    QVERIFY(!f.preferences.shadow());
    choose(L(QStringLiteral("record.camera.mirror")));
    QVERIFY(f.settings.load().recordingCameraMirrored);
    choose(L(QStringLiteral("record.camera.zoom")) + QStringLiteral("/2x"));
    QCOMPARE(f.host.options.zoom, 2.0);
    QCOMPARE(f.preferences.framingForDeviceID(std::nullopt).zoom, 2.0);
    choose(L(QStringLiteral("record.camera.resetFraming")));
    QCOMPARE(f.host.options.zoom, 1.0);
    QCOMPARE(f.preferences.framingForDeviceID(std::nullopt).zoom, 1.0);
    choose(L(QStringLiteral("record.camera.size")) + u'/' + L(QStringLiteral("record.camera.size.small")));
    QCOMPARE(f.settings.load().recordingCameraSize, 120);
    const int reconfigures = f.host.reconfigured.size();
    choose(L(QStringLiteral("record.camera.position")) + u'/' +
           L(QStringLiteral("record.camera.corner.topLeft")));
    QCOMPARE(f.preferences.position(), QPointF(0, 1));
    QCOMPARE(f.host.reconfigured.size(), reconfigures);
    // Tags count every action item from 1, submenus included.
    QCOMPARE(f.adjustments.menuActions().value(1, RecordingCameraAction::resetFraming()),
             RecordingCameraAction::size(0));
    QCOMPARE(f.adjustments.menuActions().value(5, RecordingCameraAction::resetFraming()),
             RecordingCameraAction::zoom(1));
}

void TestCameraBubbleAdjustments::anotherCameraBringsItsOwnFraming() {
    BubbleFixture f;
    f.host.cameras = {{QStringLiteral("cam-a"), QStringLiteral("Front")},
                      {QStringLiteral("cam-b"), QStringLiteral("Desk")}};
    f.host.options.deviceID = QStringLiteral("cam-a");
    f.host.options.zoom = 2;
    f.preferences.setFramingForDeviceID({1.5, QPointF(0.5, 0)}, QStringLiteral("cam-b"));
    f.host.show();
    f.adjustments.handle(RecordingCameraAction::device(QStringLiteral("cam-b")));
    QCOMPARE(f.host.options.deviceID, std::optional(QStringLiteral("cam-b")));
    QCOMPARE(f.host.options.zoom, 1.5);
    QCOMPARE(f.host.options.pan, QPointF(0.5, 0));
    QCOMPARE(f.settings.load().recordingCameraDeviceID, std::optional(QStringLiteral("cam-b")));
    f.adjustments.handle(RecordingCameraAction::device(std::nullopt));
    QCOMPARE(f.host.options.zoom, 1.0);
    QVERIFY(!f.settings.load().recordingCameraDeviceID);
}

void TestCameraBubbleAdjustments::theSizeInForceSavesNothing() {
    BubbleFixture f;
    f.host.options.size = 160;
    f.host.show();
    f.adjustments.handle(RecordingCameraAction::size(160));
    QVERIFY(f.host.reconfigured.isEmpty());
    QVERIFY(!f.defaults->storedObjectForKey("recordingCameraSize"));
}

void TestCameraBubbleAdjustments::unknownTagDoesNothing() {
    BubbleFixture f;
    f.host.show();
    f.adjustments.menu(RecordingCameraMenu::nodes(f.host.options, {}));
    f.adjustments.handleMenu(0);
    f.adjustments.handleMenu(999);
    QVERIFY(f.host.reconfigured.isEmpty());
}

void TestCameraBubbleAdjustments::viewLooks() {
    FakeScreens screens;
    RecordingCameraOptions options;
    RecordingCameraBubbleView view(options, screens, nullptr);
    view.resize(180, 180);
    int layouts = 0;
    view.onContentSizeChange = [&] { ++layouts; };
    QCOMPARE(view.contentFrame(), QRectF(10, 10, 160, 160));
    view.setContentImage(cameraPicture(QSize(320, 320)));
    options.shape = RecordingCameraShape::wide;
    view.resize(180, 110);
    view.apply(options);
    QVERIFY(view.contentImage().isNull());
    QVERIFY(layouts >= 1);

    // White border over a black back; a removed background draws neither.
    options.shape = RecordingCameraShape::square;
    view.resize(180, 180);
    view.apply(options);
    view.setPlaceholderVisible(false);
    auto pixel = [&](const QPoint& at) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(at);
    };
    QVERIFY(pixel(QPoint(90, 11)).lightness() > 220);
    QCOMPARE(pixel(QPoint(90, 90)), QColor(Qt::black));
    options.background = RecordingCameraBackground::remove;
    view.apply(options);
    QCOMPARE(pixel(QPoint(90, 11)).alpha(), 0);
    QCOMPARE(pixel(QPoint(90, 90)).alpha(), 0);
}

QTEST_MAIN(TestCameraBubbleAdjustments)
#include "tst_camera_bubble_adjustments.moc"
