#include "UiTestSupport.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarMenuPlacement.h"
#include "shared/ui/PanelTooltip.h"
#include "shared/ui/ScreenshotToast.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<QRectF>)
Q_DECLARE_METATYPE(AnnotationTooltip::Placement)
Q_DECLARE_METATYPE(PanelTooltipPlacement)
Q_DECLARE_METATYPE(PanelTooltipAnchor)

using Placement = AnnotationTooltip::Placement;

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void coordinateConversion_data();
    void coordinateConversion();
    void screenLookup();
    void screenContainingEdges_data();
    void screenContainingEdges();
    void tooltipOrigin_data();
    void tooltipOrigin();
    void tooltipSize();
    void menuOrigin_data();
    void menuOrigin();
    void menuOriginLooksTheScreenUp();
    void panelTooltipBubble_data();
    void panelTooltipBubble();
    void toastOrigin();
};

void TestPlacement::coordinateConversion_data() {
    QTest::addColumn<QRectF>("primary");
    QTest::addColumn<QRectF>("qt");
    QTest::addColumn<QRectF>("global");
    const QRectF single(0, 0, 1440, 900);
    QTest::newRow("primary itself") << single << single << QRectF(0, 0, 1440, 900);
    QTest::newRow("near the top") << single << QRectF(10, 20, 100, 50) << QRectF(10, 830, 100, 50);
    QTest::newRow("bottom-left corner") << single << QRectF(0, 880, 30, 20) << QRectF(0, 0, 30, 20);
    // A second, taller display left of the primary one.
    const QRectF right(1920, 0, 1440, 900);
    QTest::newRow("display left of primary")
        << right << QRectF(0, 0, 1920, 1080) << QRectF(-1920, -180, 1920, 1080);
    QTest::newRow("primary not at origin") << right << right << QRectF(0, 0, 1440, 900);
}

void TestPlacement::coordinateConversion() {
    QFETCH(QRectF, primary);
    QFETCH(QRectF, qt);
    QFETCH(QRectF, global);
    QCOMPARE(ScreenCoordinates::fromQt(qt, primary), global);
    QCOMPARE(ScreenCoordinates::toQt(global, primary), qt);
    // Points: the rectangle's Qt top-left is its global top-left (minimum x, maximum y).
    QCOMPARE(ScreenCoordinates::fromQt(qt.topLeft(), primary),
             QPointF(global.x(), global.y() + global.height()));
    QCOMPARE(ScreenCoordinates::toQt(QPointF(global.x(), global.y() + global.height()), primary),
             qt.topLeft());
}

void TestPlacement::screenLookup() {
    ScopedScreens screens(
        {FakeScreens::display({0, 0, 1440, 900}, 25, 70), FakeScreens::display({1440, 0, 1920, 1080})});
    QCOMPARE(screens->screenContaining({100, 100})->frame, QRectF(0, 0, 1440, 900));
    QCOMPARE(screens->screenContaining({1440, 100})->frame, QRectF(1440, 0, 1920, 1080));
    QVERIFY(!screens->screenContaining({-5, 100}));
    QCOMPARE(screens->screenIntersecting({1430, 10, 30, 30})->frame, QRectF(0, 0, 1440, 900));
    QCOMPARE(screens->mainScreen()->visibleFrame, QRectF(0, 70, 1440, 805));
}

void TestPlacement::screenContainingEdges_data() {
    QTest::addColumn<bool>("alone");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("screen");
    // Pixel rows of a display in y-up points: its top row reads the frame's maximum y, its
    // bottom row the minimum + 1. Index 0 is the primary 1920 x 1080 display, 1 a display
    // stacked above it, 2 a 1366 x 768 display below it; -1 is no display.
    QTest::newRow("primary alone, top row") << true << QPointF(100, 1080) << 0;
    QTest::newRow("primary alone, bottom row") << true << QPointF(100, 1) << 0;
    QTest::newRow("primary alone, below the bottom row") << true << QPointF(100, 0) << -1;
    QTest::newRow("primary alone, above the top row") << true << QPointF(100, 1081) << -1;
    QTest::newRow("primary, left column") << false << QPointF(0, 500) << 0;
    QTest::newRow("primary, right column") << false << QPointF(1919, 500) << 0;
    QTest::newRow("right of the primary") << false << QPointF(1920, 500) << -1;
    QTest::newRow("left of the primary") << false << QPointF(-1, 500) << -1;
    QTest::newRow("primary's top row, under the display above") << false << QPointF(100, 1080) << 0;
    QTest::newRow("bottom row of the display above") << false << QPointF(100, 1081) << 1;
    QTest::newRow("top row of the display above") << false << QPointF(100, 2160) << 1;
    QTest::newRow("primary's bottom row, over the display below") << false << QPointF(100, 1) << 0;
    QTest::newRow("top row of the display below") << false << QPointF(100, 0) << 2;
    QTest::newRow("bottom row of the display below") << false << QPointF(100, -767) << 2;
    QTest::newRow("under the display below") << false << QPointF(100, -768) << -1;
}

void TestPlacement::screenContainingEdges() {
    QFETCH(bool, alone);
    QFETCH(QPointF, point);
    QFETCH(int, screen);
    QList<ScreenDescription> displays{FakeScreens::display({0, 0, 1920, 1080})};
    if (!alone)
        displays << FakeScreens::display({0, 1080, 1920, 1080}) << FakeScreens::display({0, -768, 1366, 768});
    const FakeScreens screens(displays);
    const std::optional<ScreenDescription> found = screens.screenContaining(point);
    QCOMPARE(found ? int(displays.indexOf(*found)) : -1, screen);
    if (alone) {
        // The pointer on the primary display's top and bottom pixel rows, as Qt reports them.
        QVERIFY(screens.screenContaining(screens.fromQt(QPointF(100, 0))));
        QVERIFY(screens.screenContaining(screens.fromQt(QPointF(100, 1079))));
    }
}

void TestPlacement::tooltipOrigin_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<std::optional<QRectF>>("rect");
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<std::optional<QRectF>>("screen");
    QTest::addColumn<QPointF>("origin");
    const QSizeF size(100, 22);
    const std::optional<QRectF> screen = QRectF(0, 0, 1440, 900);
    const std::optional<QRectF> none;
    const QPointF pointer(700, 400);
    QTest::newRow("no rectangle: centred 20 above the pointer")
        << size << none << Placement::above << pointer << screen << QPointF(650, 420);
    QTest::newRow("above: centred 11 above") << size << std::optional<QRectF>(QRectF(100, 100, 34, 34))
                                             << Placement::above << pointer << screen << QPointF(67, 145);
    QTest::newRow("beside, left half: 11 to the right")
        << size << std::optional<QRectF>(QRectF(100, 400, 34, 34)) << Placement::beside << pointer << screen
        << QPointF(145, 406);
    QTest::newRow("beside, right half: 11 to the left")
        << size << std::optional<QRectF>(QRectF(1300, 400, 34, 34)) << Placement::beside << pointer << screen
        << QPointF(1189, 406);
    QTest::newRow("above at the top: pushed 4 below the top edge")
        << size << std::optional<QRectF>(QRectF(700, 880, 34, 20)) << Placement::above << pointer << screen
        << QPointF(667, 874);
    QTest::newRow("left edge clamps to 4") << size << std::optional<QRectF>(QRectF(0, 100, 20, 20))
                                           << Placement::above << pointer << screen << QPointF(4, 131);
    QTest::newRow("right edge clamps to the width less 4")
        << size << std::optional<QRectF>(QRectF(1420, 100, 20, 20)) << Placement::above << pointer << screen
        << QPointF(1336, 131);
    QTest::newRow("no screen: no clamping") << size << std::optional<QRectF>(QRectF(700, 880, 34, 20))
                                            << Placement::above << pointer << none << QPointF(667, 911);
    QTest::newRow("beside without a screen: measured against the rectangle, to the right")
        << size << std::optional<QRectF>(QRectF(1300, 400, 34, 34)) << Placement::beside << pointer << none
        << QPointF(1345, 406);
    QTest::newRow("wider than the screen: the upper bound wins")
        << QSizeF(1500, 22) << std::optional<QRectF>(QRectF(700, 100, 34, 34)) << Placement::above << pointer
        << screen << QPointF(1440 - 1500 - 4, 145);
}

void TestPlacement::tooltipOrigin() {
    QFETCH(QSizeF, size);
    QFETCH(std::optional<QRectF>, rect);
    QFETCH(Placement, placement);
    QFETCH(QPointF, pointer);
    QFETCH(std::optional<QRectF>, screen);
    QFETCH(QPointF, origin);
    QCOMPARE(AnnotationTooltip::origin(size, rect, placement, pointer, screen), origin);
}

void TestPlacement::tooltipSize() {
    QCOMPARE(AnnotationTooltip::tooltipSize({80, 15}), QSizeF(94, 22));
}

void TestPlacement::menuOrigin_data() {
    QTest::addColumn<QRectF>("button");
    QTest::addColumn<double>("menuHeight");
    QTest::addColumn<double>("visibleBottom");
    QTest::addColumn<QPointF>("origin");
    const QRectF button(100, 200, 30, 30);
    QTest::newRow("fits below") << button << 150.0 << 0.0 << QPointF(100, 196);
    QTest::newRow("flips above") << button << 200.0 << 0.0 << QPointF(100, 434);
    QTest::newRow("exactly equal stays below") << button << 196.0 << 0.0 << QPointF(100, 196);
    QTest::newRow("a dock raises the visible bottom") << button << 150.0 << 70.0 << QPointF(100, 384);
}

void TestPlacement::menuOrigin() {
    QFETCH(QRectF, button);
    QFETCH(double, menuHeight);
    QFETCH(double, visibleBottom);
    QFETCH(QPointF, origin);
    QCOMPARE(BarMenuPlacement::origin(button, menuHeight, visibleBottom, 4), origin);
}

void TestPlacement::menuOriginLooksTheScreenUp() {
    ScopedScreens screens({FakeScreens::display({0, 0, 1440, 900}, 25, 70)});
    screens->setPointer({321, 654});
    // No button: at the pointer.
    QCOMPARE(BarMenuPlacement::origin(std::nullopt, 150, 4), QPointF(321, 654));
    // The dock's 70 points count: 196 - 150 < 70, so the menu opens above.
    QCOMPARE(BarMenuPlacement::origin(QRectF(100, 200, 30, 30), 150, 4), QPointF(100, 384));
    // A button on no screen: the visible bottom counts as 0.
    QCOMPARE(BarMenuPlacement::origin(QRectF(5000, 200, 30, 30), 150, 4), QPointF(5000, 196));
    screens->setScreens({});
    QCOMPARE(BarMenuPlacement::origin(QRectF(100, 200, 30, 30), 150, 4), QPointF(100, 196));
}

void TestPlacement::panelTooltipBubble_data() {
    QTest::addColumn<PanelTooltipPlacement>("placement");
    QTest::addColumn<PanelTooltipAnchor>("anchor");
    QTest::addColumn<QRectF>("bubble");
    // View (100, 100, 30, 30), y downwards; bubble 80 x 24.
    QTest::newRow("above, centre") << PanelTooltipPlacement::above << PanelTooltipAnchor::center
                                   << QRectF(75, 66, 80, 24);
    QTest::newRow("above, leading") << PanelTooltipPlacement::above << PanelTooltipAnchor::leading
                                    << QRectF(100, 66, 80, 24);
    QTest::newRow("below, trailing") << PanelTooltipPlacement::below << PanelTooltipAnchor::trailing
                                     << QRectF(50, 140, 80, 24);
}

void TestPlacement::panelTooltipBubble() {
    QFETCH(PanelTooltipPlacement, placement);
    QFETCH(PanelTooltipAnchor, anchor);
    QFETCH(QRectF, bubble);
    const QRectF view(100, 100, 30, 30);
    const QRectF rect = PanelTooltip::bubbleRect(view, {80, 24}, placement, anchor);
    QCOMPARE(rect, bubble);
    if (placement == PanelTooltipPlacement::below && anchor == PanelTooltipAnchor::trailing) {
        QCOMPARE(rect.right(), view.right());
        QCOMPARE(rect.bottom(), view.bottom() + 34);
    }
}

void TestPlacement::toastOrigin() {
    // Centred, 120 points above the bottom of the visible frame (above the dock).
    QCOMPARE(ScreenshotToast::origin({200, 40}, QRectF(0, 70, 1440, 805)), QPointF(620, 190));
    QCOMPARE(ScreenshotToast::origin({200, 40}, QRectF(1440, 0, 1920, 1080)), QPointF(2300, 120));
    QCOMPARE(ScreenshotToast::plateSize({100, 16}), QSizeF(136, 40));
}

QTEST_MAIN(TestPlacement)
#include "tst_ui_Placement.moc"
