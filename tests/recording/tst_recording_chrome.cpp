// The chrome around a recording, offscreen with fakes and a manual clock: the border's
// window and brackets for a region, its paused and breathing looks, the countdown disc
// counting down, completing once and closing on cancel, and the export notice's
// percentages, place and fade.
#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingProgressNotice.h"
#include "recording/session/RecordingCountdown.h"
#include "screen/CaptureChromeRegistry.h"
#include "support/FakePlatform.h"

#include <QPainterPath>
#include <QTest>
#include <QWindow>
#include <cmath>

class TestRecordingChrome : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform_.reset();
    }

    void borderStandsOutsideTheRegion_data();
    void borderStandsOutsideTheRegion();
    void pauseStillsTheBorderAndResumeBreathes();
    void breathingCurve_data();
    void breathingCurve();
    void borderWithoutCompositingIsCutToTheBrackets();

    void countdownShowsEachSecond_data();
    void countdownShowsEachSecond();
    void cancelClosesTheDiscWithoutCompleting();

    void percent_data();
    void percent();
    void noticeSitsAboveTheBottomOfThePointersDisplay();
    void closingFadesOnce();

private:
    FakeScreens& screens() { return *platform_->screens; }
    ManualScheduler& clock() { return *platform_->scheduler; }
    std::optional<FakePlatform> platform_;
    CaptureChromeRegistry chrome_;
};

void TestRecordingChrome::borderStandsOutsideTheRegion_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<double>("arm");
    // The arm's cap: 36 points.
    QTest::newRow("400 x 300") << QRectF(200, 300, 400, 300) << 36.0;
    // A quarter of the bracket rectangle's shorter side (72).
    QTest::newRow("100 x 60") << QRectF(50, 80, 100, 60) << 18.0;
}

void TestRecordingChrome::borderStandsOutsideTheRegion() {
    QFETCH(QRectF, region);
    QFETCH(double, arm);
    RecordingChromeWindow border(region, screens(), chrome_);
    const QRectF frame = region.adjusted(-12, -12, 12, 12);
    QCOMPARE(border.frame(), frame);
    QCOMPARE(border.geometry(), screens().toQt(frame).toAlignedRect());
    QVERIFY(border.isVisible());
    QVERIFY(border.windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(chrome_.contains(&border));

    // Drawn 6 points inside the window's edge: the stroke's centre 6 points outside the region.
    const QRectF bounds(QPointF(0, 0), frame.size());
    const QPainterPath path = RecordingChromeWindow::bracketPath(bounds);
    QCOMPARE(path.elementCount(), 12);
    const double minX = 6, minY = 6, maxX = bounds.width() - 6, maxY = bounds.height() - 6;
    const QList<QPointF> expected = {{minX, minY + arm}, {minX, minY}, {minX + arm, minY},
                                     {maxX - arm, minY}, {maxX, minY}, {maxX, minY + arm},
                                     {maxX, maxY - arm}, {maxX, maxY}, {maxX - arm, maxY},
                                     {minX + arm, maxY}, {minX, maxY}, {minX, maxY - arm}};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(QPointF(path.elementAt(i)), expected[i]);
        // One open sub-path per corner.
        QCOMPARE(path.elementAt(i).isMoveTo(), i % 3 == 0);
    }

    // Moved: the margin holds and the window follows at once.
    const QRectF moved = region.translated(40, -20).adjusted(0, 0, 60, 30);
    border.moveAround(moved);
    QCOMPARE(border.frame(), moved.adjusted(-12, -12, 12, 12));
    QCOMPARE(border.geometry(), screens().toQt(moved.adjusted(-12, -12, 12, 12)).toAlignedRect());
}

void TestRecordingChrome::pauseStillsTheBorderAndResumeBreathes() {
    RecordingChromeWindow border(QRectF(100, 100, 400, 300), screens(), chrome_);
    QVERIFY(border.isBreathing());
    QCOMPARE(border.strokeColor(), QColor(0xFF, 0x3B, 0x30));
    clock().advance(1.1);
    QVERIFY(std::abs(border.layerOpacity() - 0.45) < 0.02);

    border.setPaused(true);
    QVERIFY(!border.isBreathing());
    QCOMPARE(border.strokeColor(), QColor(0xFF, 0x95, 0x00));
    QCOMPARE(border.layerOpacity(), 0.9);
    clock().advance(0.7);
    QCOMPARE(border.layerOpacity(), 0.9);

    // The pulse starts again from full opacity.
    border.setPaused(false);
    QVERIFY(border.isBreathing());
    QCOMPARE(border.strokeColor(), QColor(0xFF, 0x3B, 0x30));
    QCOMPARE(border.layerOpacity(), 1.0);
    clock().advance(0.55);
    QVERIFY(border.layerOpacity() < 0.9 && border.layerOpacity() > 0.5);
}

void TestRecordingChrome::breathingCurve_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("opacity");
    QTest::newRow("start") << 0.0 << 1.0;
    QTest::newRow("half way down") << 0.55 << 0.725;
    QTest::newRow("lowest") << 1.1 << 0.45;
    QTest::newRow("half way up") << 1.65 << 0.725;
    QTest::newRow("one pulse") << 2.2 << 1.0;
    QTest::newRow("second pulse's lowest") << 3.3 << 0.45;
}

void TestRecordingChrome::breathingCurve() {
    QFETCH(double, seconds);
    QFETCH(double, opacity);
    QVERIFY2(std::abs(RecordingChromeWindow::breathingOpacity(seconds) - opacity) < 1e-9,
             qPrintable(QString::number(RecordingChromeWindow::breathingOpacity(seconds))));
}

void TestRecordingChrome::borderWithoutCompositingIsCutToTheBrackets() {
    screens().setCompositing(false);
    RecordingChromeWindow border(QRectF(100, 100, 400, 300), screens(), chrome_);
    // Opacity would not show: steady, and shaped to the strokes.
    QVERIFY(!border.isBreathing());
    QCOMPARE(border.layerOpacity(), 1.0);
    const QRegion mask = border.mask();
    QVERIFY(!mask.isEmpty());
    // Corners are in, the middle of the region and the sides between the brackets are out.
    QVERIFY(mask.contains(QPoint(6, 6)));
    QVERIFY(mask.contains(QPoint(6 + 30, 6)));
    QVERIFY(!mask.contains(QPoint(212, 162)));
    QVERIFY(!mask.contains(QPoint(212, 6)));
}

void TestRecordingChrome::countdownShowsEachSecond_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("3") << 3 << QStringList{"3", "2", "1"};
    // Zero counts as one second: "1", then done; the disc never shows 0.
    QTest::newRow("0") << 0 << QStringList{"1"};
    QTest::newRow("negative") << -4 << QStringList{"1"};
}

void TestRecordingChrome::countdownShowsEachSecond() {
    QFETCH(int, seconds);
    QFETCH(QStringList, shown);
    RecordingCountdown countdown(clock(), screens(), *platform_->windowServer, chrome_, seconds);
    int completions = 0;
    bool panelGoneAtCompletion = false;
    const QRectF region(100, 200, 400, 300);
    countdown.run(region, [&] {
        ++completions;
        // Gone, and the screen beneath repainted, before a capture can start.
        panelGoneAtCompletion =
            countdown.panel() == nullptr && platform_->windowServer->repaintWaits().size() == 1;
    });
    QWidget* panel = countdown.panel();
    QVERIFY(panel && panel->isVisible());
    // 152 points square, centred on the region; clicks pass through.
    QCOMPARE(panel->geometry(), screens().toQt(QRectF(300 - 76, 350 - 76, 152, 152)).toAlignedRect());
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(chrome_.contains(panel));

    QStringList seen{countdown.labelText()};
    for (int i = 1; i < shown.size(); ++i) {
        clock().advance(1);
        seen << countdown.labelText();
    }
    QCOMPARE(seen, shown);
    QCOMPARE(completions, 0);
    clock().advance(1);
    QCOMPARE(completions, 1);
    QVERIFY(panelGoneAtCompletion);
    QVERIFY(!countdown.isRunning());
    clock().advance(5);
    QCOMPARE(completions, 1);
}

void TestRecordingChrome::cancelClosesTheDiscWithoutCompleting() {
    int completions = 0;
    {
        RecordingCountdown countdown(clock(), screens(), *platform_->windowServer, chrome_, 3);
        countdown.cancel(); // nothing runs yet
        countdown.run(QRectF(0, 0, 300, 300), [&] { ++completions; });
        QPointer<QWidget> panel = countdown.panel();
        QVERIFY(panel);
        clock().advance(0.5);
        countdown.cancel();
        QVERIFY(!countdown.panel());
        QVERIFY(!panel || !panel->isVisible());
        clock().advance(5);
        countdown.cancel();
    }
    {
        // Destroyed while counting: the disc goes with it.
        auto countdown =
            std::make_unique<RecordingCountdown>(clock(), screens(), *platform_->windowServer, chrome_, 2);
        countdown->run(QRectF(0, 0, 300, 300), [&] { ++completions; });
        QPointer<QWidget> panel = countdown->panel();
        countdown.reset();
        QVERIFY(!panel || !panel->isVisible());
        clock().advance(5);
    }
    QCOMPARE(completions, 0);
}

void TestRecordingChrome::percent_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.004") << 0.004 << "Exporting GIF 0%";
    QTest::newRow("halves round up") << 0.125 << "Exporting GIF 13%";
    QTest::newRow("0.994") << 0.994 << "Exporting GIF 99%";
    QTest::newRow("complete") << 1.0 << "Exporting GIF 100%";
    QTest::newRow("above 1") << 1.7 << "Exporting GIF 100%";
    QTest::newRow("below 0") << -0.2 << "Exporting GIF 0%";
    QTest::newRow("not a number") << std::nan("") << "Exporting GIF 0%";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "Exporting GIF 0%";
}

void TestRecordingChrome::percent() {
    QFETCH(double, fraction);
    QFETCH(QString, text);
    RecordingProgressNotice notice(QStringLiteral("Exporting GIF"), screens(), chrome_);
    notice.show();
    const QSize size = notice.panel()->size();
    notice.update(fraction);
    QCOMPARE(notice.text(), text);
    // One width for the whole run.
    QCOMPARE(notice.panel()->size(), size);
}

void TestRecordingChrome::noticeSitsAboveTheBottomOfThePointersDisplay() {
    // A second display to the right; the pointer on it.
    screens().setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900), 25, 70),
                          FakeScreens::display(QRectF(1440, 0, 1920, 1080), 0, 40)});
    screens().setPointer(QPointF(2000, 500));
    RecordingProgressNotice notice(QStringLiteral("Exporting GIF"), screens(), chrome_);
    notice.show();
    QCOMPARE(notice.text(), QStringLiteral("Exporting GIF 0%"));
    const QRectF frame = notice.frame();
    QCOMPARE(frame.center().x(), 1440 + 960.0);
    QCOMPARE(frame.y(), 40 + 120.0);
    QVERIFY(notice.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(notice.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // A longer text widens the notice; "100%" fits.
    RecordingProgressNotice longer(QStringLiteral("Exporting the recording as an animated GIF"), screens(),
                                   chrome_);
    longer.show();
    QVERIFY(longer.frame().width() > frame.width());
    const QFontMetricsF metrics(longer.panel()->font());
    QVERIFY(metrics.horizontalAdvance(longer.textFor(1)) + 36 <= longer.frame().width());
}

void TestRecordingChrome::closingFadesOnce() {
    RecordingProgressNotice notice(QStringLiteral("Exporting GIF"), screens(), chrome_);
    notice.show();
    QPointer<QWidget> panel = notice.panel();
    notice.close();
    QVERIFY(!notice.panel());
    notice.close(); // nothing more
    clock().advance(0.1);
    QVERIFY(panel && panel->isVisible());
    QVERIFY(panel->windowOpacity() < 1 && panel->windowOpacity() > 0);
    clock().advance(0.15);
    QVERIFY(!panel || !panel->isVisible());

    // Without a compositing manager it simply goes.
    screens().setCompositing(false);
    RecordingProgressNotice plain(QStringLiteral("Exporting GIF"), screens(), chrome_);
    plain.show();
    QPointer<QWidget> plainPanel = plain.panel();
    plain.close();
    QVERIFY(!plainPanel || !plainPanel->isVisible());
}

QTEST_MAIN(TestRecordingChrome)
#include "tst_recording_chrome.moc"
