// The scroll-capture chrome: the bar's status line and buttons, where the bar and the
// preview go, and the border's ring.
#include "platform/fake/FakeScreens.h"
#include "screen/CaptureChromeRegistry.h"
#include "scroll/ScrollBorderWindow.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "scroll/ScrollCaptureBarPanel.h"
#include "scroll/ScrollCapturePreviewPanel.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"

#include <QApplication>
#include <QTest>

namespace {

struct ModelState {
    bool awaitingPointer = false, paused = false, reachedBottom = false, sidebar = false, toolbar = false,
         autoMode = false;
};

void apply(ScrollCaptureBarModel& model, const ModelState& s) {
    model.setAwaitingPointer(s.awaitingPointer);
    model.setPaused(s.paused);
    model.setReachedBottom(s.reachedBottom);
    model.setSidebarDetected(s.sidebar);
    model.setFixedBarIsToolbar(s.toolbar);
    model.setAutoMode(s.autoMode);
}

int visibleButtons(const ScrollCaptureBar& bar) {
    int n = 0;
    for (BarButton* button : bar.findChildren<BarButton*>())
        n += button->isVisibleTo(&bar) ? 1 : 0;
    return n;
}

} // namespace

Q_DECLARE_METATYPE(ModelState)
Q_DECLARE_METATYPE(std::optional<double>)

class TestScrollChrome : public QObject {
    Q_OBJECT
    CaptureChromeRegistry chrome_;

private slots:
    void hintKey_data() {
        QTest::addColumn<ModelState>("state");
        QTest::addColumn<QString>("key");
        QTest::newRow("pointer outside wins over paused")
            << ModelState{true, true, true, true, false, true} << "scroll.hud.pointerOutside";
        QTest::newRow("paused") << ModelState{false, true, true, false, false, true} << "scroll.hud.paused";
        QTest::newRow("bottom wins over a sidebar")
            << ModelState{false, false, true, true, false, false} << "scroll.hud.bottom";
        QTest::newRow("sidebar") << ModelState{false, false, false, true, false, true}
                                 << "scroll.hud.sidebar";
        QTest::newRow("toolbar") << ModelState{false, false, false, true, true, false}
                                 << "scroll.hud.toolbar";
        QTest::newRow("automatic") << ModelState{false, false, false, false, true, true}
                                   << "scroll.hud.autoHint";
        QTest::newRow("by hand") << ModelState{} << "scroll.hud.hint";
    }
    void hintKey() {
        QFETCH(ModelState, state);
        ScrollCaptureBarModel model;
        apply(model, state);
        QTEST(ScrollCaptureBar::hintKey(model), "key");
        ScrollCaptureBar bar(model, {});
        QCOMPARE(bar.hintText(), L(ScrollCaptureBar::hintKey(model)));
        QVERIFY(bar.hintText() != ScrollCaptureBar::hintKey(model));
        QCOMPARE(ScrollCaptureBar::isWarning(model), state.awaitingPointer || state.paused);
    }

    void measurement_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction dropped, 13%")
            << 1234.9 << std::optional<double>(0.126) << "1234 pt \u00B7 13%";
        QTest::newRow("0.995 is 100%") << 10.0 << std::optional<double>(0.995) << "10 pt \u00B7 100%";
        QTest::newRow("no progress, no percentage") << 0.0 << std::optional<double>() << "0 pt";
        QTest::newRow("not finite") << qInf() << std::optional<double>(qQNaN()) << "0 pt";
    }
    void measurement() {
        QFETCH(double, points);
        QFETCH(std::optional<double>, progress);
        QTEST(ScrollCaptureBar::measurementText(points, progress), "text");
        ScrollCaptureBarModel model;
        model.setCapturedPoints(points);
        model.setProgress(progress);
        ScrollCaptureBar bar(model, {});
        QTEST(bar.measurementLine(), "text");
    }

    void buttonsFollowTheModel() {
        ScrollCaptureBarModel model;
        int finish = 0, cancel = 0, toggle = 0;
        ScrollCaptureBar bar(model, {[&] { ++finish; }, [&] { ++cancel; }, [&] { ++toggle; }});
        QCOMPARE(visibleButtons(bar), 2);
        model.setAutoAvailable(true);
        QCOMPARE(visibleButtons(bar), 3);
        QCOMPARE(bar.modeButton()->options().symbol, QStringLiteral("wand.and.rays"));
        QCOMPARE(bar.modeButton()->options().caption, L(QStringLiteral("scroll.hud.switchAuto")));
        model.setAutoMode(true);
        QCOMPARE(bar.modeButton()->options().symbol, QStringLiteral("hand.draw"));
        QCOMPARE(bar.modeButton()->options().caption, L(QStringLiteral("scroll.hud.switchManual")));
        QCOMPARE(ScrollCaptureBar::statusSymbol(model), QStringLiteral("wand.and.rays"));
        model.setPaused(true);
        QCOMPARE(ScrollCaptureBar::statusSymbol(model), QStringLiteral("exclamationmark.triangle.fill"));

        QVERIFY(bar.finishButton()->options().prominent);
        QVERIFY(!bar.cancelButton()->options().prominent);
        QCOMPARE(bar.cancelButton()->options().caption, L(QStringLiteral("scroll.hud.cancel")) + " (Esc)");
        QCOMPARE(bar.finishButton()->options().caption, L(QStringLiteral("scroll.hud.finish")) + " (Return)");
        bar.finishButton()->options().action();
        bar.cancelButton()->options().action();
        bar.modeButton()->options().action();
        QCOMPARE(finish + cancel + toggle, 3);
    }

    void barPlacement_data() {
        QTest::addColumn<QRectF>("region");
        QTest::addColumn<QPointF>("origin");
        // Visible frame 0...1000 across, 0...800 up; the bar 300 x 36.
        QTest::newRow("centred below") << QRectF(300, 300, 400, 200) << QPointF(350, 252);
        QTest::newRow("40 above the bottom: above the region")
            << QRectF(300, 40, 400, 200) << QPointF(350, 252);
        QTest::newRow("filling the frame: 8 below its top, over the region")
            << QRectF(0, 0, 1000, 800) << QPointF(350, 756);
        QTest::newRow("near the left edge: kept 8 inside") << QRectF(0, 300, 100, 100) << QPointF(8, 252);
        QTest::newRow("near the right edge") << QRectF(950, 300, 50, 100) << QPointF(692, 252);
    }
    void barPlacement() {
        QFETCH(QRectF, region);
        QTEST(ScrollCaptureBarPanel::placement(QSizeF(300, 36), region, QRectF(0, 0, 1000, 800)), "origin");
    }

    void previewPlacement_data() {
        QTest::addColumn<QRectF>("region");
        QTest::addColumn<double>("height");
        QTest::addColumn<QPointF>("origin");
        // Visible frame 0...1000 across, 0...1000 up; the panel 200 wide.
        QTest::newRow("150 high: 200 high, right of it")
            << QRectF(100, 400, 300, 150) << 200.0 << QPointF(412, 375);
        QTest::newRow("2000 high: 976 high, kept inside")
            << QRectF(100, -500, 300, 2000) << 976.0 << QPointF(412, 12);
        QTest::newRow("near the right edge: left of it")
            << QRectF(700, 400, 250, 300) << 300.0 << QPointF(488, 400);
        QTest::newRow("no room either side: clamped over the region")
            << QRectF(100, 400, 800, 300) << 300.0 << QPointF(8, 400);
        QTest::newRow("near the bottom: 8 above it") << QRectF(100, 0, 300, 100) << 200.0 << QPointF(412, 8);
    }
    void previewPlacement() {
        QFETCH(QRectF, region);
        QFETCH(double, height);
        const QRectF visible(0, 0, 1000, 1000);
        QCOMPARE(ScrollCapturePreviewPanel::panelHeight(region, visible), height);
        QTEST(ScrollCapturePreviewPanel::placement(QSizeF(200, height), region, visible), "origin");
    }

    void panelsShowAndClose() {
        FakeScreens screens({FakeScreens::display(QRectF(0, 0, 1000, 800), 24, 0)});
        screens.setCompositing(false);
        ScrollCaptureBarModel model;
        ScrollCaptureBarPanel bar(screens, chrome_);
        ScrollCapturePreviewPanel preview(screens, chrome_);
        const QRectF region(300, 300, 300, 250);
        bar.show(region, model, {});
        preview.show(region, model);
        QVERIFY(bar.window()->isVisible());
        QVERIFY(preview.window()->isVisible());
        QVERIFY(preview.window()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Neither panel covers the region.
        QVERIFY(!bar.frame()->intersects(region));
        QVERIFY(!preview.frame()->intersects(region));
        QCOMPARE(preview.frame()->height(), 250.0);
        QCOMPARE(preview.window()->geometry(), screens.toQt(*preview.frame()).toAlignedRect());
        bar.close();
        bar.close();
        preview.close();
        preview.close();
        QVERIFY(!bar.frame());
        QVERIFY(!preview.frame());

        // Off every screen the region serves as the visible frame.
        FakeScreens none;
        QCOMPARE(ScrollCaptureBarPanel::visibleArea(none, region), region);
    }

    void borderIsARingAroundTheRegion() {
        FakeScreens screens({FakeScreens::display(QRectF(0, 0, 1000, 800))});
        ScrollBorderWindow border(QRectF(100, 200, 300, 150), screens, chrome_);
        QCOMPARE(border.frame(), QRectF(97, 197, 306, 156));
        QCOMPARE(border.geometry(), QRect(97, 447, 306, 156));
        QVERIFY(border.testAttribute(Qt::WA_TransparentForMouseEvents));
        // Only the outer 2 points belong to the window: the region itself shows through.
        QVERIFY(border.mask().contains(QPoint(0, 0)));
        QVERIFY(border.mask().contains(QPoint(1, 100)));
        QVERIFY(!border.mask().contains(QPoint(2, 100)));
        QVERIFY(!border.mask().contains(QPoint(150, 78)));
        QVERIFY(border.strokeColor() != ScrollBorderWindow::pausedColor());
        border.setPaused(true);
        QCOMPARE(border.strokeColor(), ScrollBorderWindow::pausedColor());
        QCOMPARE(border.grab().toImage().pixelColor(0, 50), ScrollBorderWindow::pausedColor());
    }
};

QTEST_MAIN(TestScrollChrome)
#include "tst_scroll_chrome.moc"
