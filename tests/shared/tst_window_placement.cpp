// Where our decorated windows open: inside the visible frame of their display with room
// for the title bar above, shrunk where the display is smaller, centred when new; and
// which display a frame belongs to.
#include "platform/fake/FakeScreens.h"
#include "shared/ui/WindowPlacement.h"

#include <QTest>
#include <QWidget>

namespace {

constexpr double bar = WindowPlacement::titleBarAllowance;

// The visible frames the rows use: 1920x1080 at scale 2 (960x540 points), 1366x768 at
// scale 1.5, 1366x768 and 1920x1080 at scale 1, the last with a 32-point panel at its top.
const QRectF small(0, 0, 960, 540);
const QRectF laptop(0, 0, 1366 / 1.5, 768 / 1.5);
const QRectF wide(0, 0, 1366, 768);
const QRectF full(0, 0, 1920, 1048);

bool fitsWithTitleBar(const QRectF& frame, const QRectF& visible) {
    return frame.left() >= visible.left() && frame.right() <= visible.right() + 1e-9 &&
           frame.top() >= visible.top() && frame.bottom() + bar <= visible.bottom() + 1e-9;
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void centred_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QRectF>("expected");
        // The library 820x560, the settings 700x580, the welcome guide 520x560, the largest editor.
        QTest::newRow("library 960x540") << QSizeF(820, 560) << small << QRectF(70, 0, 820, 540 - bar);
        QTest::newRow("library 1366x768 at 1.5")
            << QSizeF(820, 560) << laptop
            << QRectF((laptop.width() - 820) / 2, 0, 820, laptop.height() - bar);
        QTest::newRow("library 1366x768") << QSizeF(820, 560) << wide << QRectF(273, 104, 820, 560);
        QTest::newRow("library 1920x1080") << QSizeF(820, 560) << full << QRectF(550, 244, 820, 560);
        QTest::newRow("settings 960x540") << QSizeF(700, 580) << small << QRectF(130, 0, 700, 540 - bar);
        QTest::newRow("settings 1366x768") << QSizeF(700, 580) << wide << QRectF(333, 94, 700, 580);
        QTest::newRow("guide 960x540") << QSizeF(520, 560) << small << QRectF(220, 0, 520, 540 - bar);
        QTest::newRow("editor wider than 960x540")
            << QSizeF(1100, 772) << small << QRectF(0, 0, 960, 540 - bar);
        QTest::newRow("editor 1920x1080") << QSizeF(1100, 772) << full << QRectF(410, 138, 1100, 772);
        QTest::newRow("display away from the origin")
            << QSizeF(820, 560) << QRectF(1920, -300, 960, 540) << QRectF(1990, -300, 820, 540 - bar);
    }
    void centred() {
        QFETCH(QSizeF, size);
        QFETCH(QRectF, visible);
        QFETCH(QRectF, expected);
        const QRectF frame = WindowPlacement::centred(size, visible);
        QCOMPARE(frame, expected);
        QVERIFY(fitsWithTitleBar(frame, visible));
    }

    // A kept frame keeps its size where it fits and its place where it shows whole; else it
    // is shrunk and moved the least way in, its title bar first.
    void fitted_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("inside") << QRectF(100, 100, 820, 560) << full << QRectF(100, 100, 820, 560);
        QTest::newRow("title bar above the top")
            << QRectF(100, 600, 820, 560) << full << QRectF(100, 1048 - bar - 560, 820, 560);
        QTest::newRow("below the bottom and past the right")
            << QRectF(1500, -200, 820, 560) << full << QRectF(1100, 0, 820, 560);
        QTest::newRow("past the left") << QRectF(-300, 10, 700, 400) << wide << QRectF(0, 10, 700, 400);
        QTest::newRow("taller than the display")
            << QRectF(100, 0, 820, 560) << small << QRectF(100, 0, 820, 540 - bar);
        QTest::newRow("larger both ways")
            << QRectF(-50, -50, 2000, 1200) << small << QRectF(0, 0, 960, 540 - bar);
    }
    void fitted() {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, visible);
        QFETCH(QRectF, expected);
        const QRectF fit = WindowPlacement::fitted(frame, visible);
        QCOMPARE(fit, expected);
        QVERIFY(fitsWithTitleBar(fit, visible));
    }

    void screenForTakesTheLargestOverlap() {
        const QList<ScreenDescription> screens{FakeScreens::display(QRectF(0, 0, 1920, 1080)),
                                               FakeScreens::display(QRectF(1920, 0, 960, 540))};
        QCOMPARE(WindowPlacement::screenFor(QRectF(1800, 0, 400, 300), screens)->frame, screens[1].frame);
        QCOMPARE(WindowPlacement::screenFor(QRectF(1700, 0, 400, 300), screens)->frame, screens[0].frame);
        // On no display: the main one.
        QCOMPARE(WindowPlacement::screenFor(QRectF(9000, 9000, 10, 10), screens)->frame, screens[0].frame);
        QVERIFY(!WindowPlacement::screenFor(QRectF(0, 0, 10, 10), {}));
    }

    // A window larger than the display lowers its minimum so that the frame holds, and its
    // Qt geometry is the fitted frame turned y-down.
    void placeLowersTheMinimumAndSetsTheGeometry() {
        FakeScreens screens({FakeScreens::display(QRectF(0, 0, 960, 540))});
        QWidget window(nullptr, Qt::Window);
        window.setMinimumSize(700, 600);
        const QRectF frame = WindowPlacement::centre(window, QSizeF(820, 640), screens);
        QCOMPARE(frame, QRectF(70, 0, 820, 540 - bar));
        QCOMPARE(window.minimumSize(), QSize(700, 508));
        QCOMPARE(window.geometry(), QRect(70, 32, 820, 508));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
