// The screen layer, the hover sensor and the floating panels on a real X server.
#include "platform/Screens.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/ScreenFrameHolder.h"
#include "support/PrivateXServer.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>

class TestRealScreen : public QObject {
    Q_OBJECT
private slots:
    void primaryDisplayIsTheOrigin();
    void pointerInGlobalCoordinates();
    void hoverReportsTheFrame();
    void tooltipOverARealControl();
};

void TestRealScreen::primaryDisplayIsTheOrigin() {
    Screens& screens = Platform::screens();
    const auto all = screens.screens();
    QVERIFY(!all.isEmpty());
    const QRect qt = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(all.first().frame, QRectF(0, 0, qt.width(), qt.height()));
    QVERIFY(all.first().visibleFrame.width() > 0);
    QCOMPARE(all.first().scale, QGuiApplication::primaryScreen()->devicePixelRatio());
}

void TestRealScreen::pointerInGlobalCoordinates() {
    const QRect qt = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(qt.left() + 100, qt.top() + 50);
    QTRY_COMPARE(QCursor::pos(), QPoint(qt.left() + 100, qt.top() + 50));
    QCOMPARE(Platform::screens().pointerLocation(), QPointF(100, qt.height() - 50));
    QCOMPARE(Platform::screens().screenOfPointer()->frame.size(), QSizeF(qt.size()));
}

void TestRealScreen::hoverReportsTheFrame() {
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(200, 150, 300, 200);
    auto* control = new QWidget(&window);
    control->setGeometry(40, 30, 34, 34);
    QList<std::pair<bool, std::optional<QRectF>>> reports;
    new HoverSensor(control, [&](bool inside, std::optional<QRectF> frame) {
        reports.append({inside, frame});
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
    QTest::qWait(50);
    QCursor::setPos(control->mapToGlobal(QPoint(17, 17)));
    QTRY_VERIFY(!reports.isEmpty());
    QVERIFY(reports.last().first);
    const QRect qtFrame(control->mapToGlobal(QPoint(0, 0)), control->size());
    QCOMPARE(*reports.last().second, Platform::screens().fromQt(QRectF(qtFrame)));
    QCursor::setPos(window.mapToGlobal(QPoint(250, 150)));
    QTRY_VERIFY(!reports.last().first);
    QVERIFY(!reports.last().second);
}

void TestRealScreen::tooltipOverARealControl() {
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(300, 300, 200, 100);
    auto* control = new QWidget(&window);
    control->setGeometry(80, 40, 34, 34);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(control->mapToGlobal(QPoint(17, 17)));
    const auto frame = ScreenFrameHolder::screenFrameOf(control);
    QVERIFY(frame);
    AnnotationTooltip tooltip(Platform::screens());
    tooltip.show(QStringLiteral("Rectangle"), frame);
    QWidget* panel = tooltip.panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    // In Qt's coordinates the tooltip ends 11 points above the control, centred over it.
    const QRect controlQt(control->mapToGlobal(QPoint(0, 0)), control->size());
    const int margin = Platform::screens().isCompositing() ? 8 : 0;
    const QRect content = panel->geometry().adjusted(margin, margin, -margin, -margin);
    QVERIFY(qAbs(content.bottom() + 1 + 11 - controlQt.top()) <= 1);
    QVERIFY(qAbs(content.center().x() - controlQt.center().x()) <= 1);
    tooltip.cancel();
}

int main(int argc, char** argv) {
    // A server of our own: the pointer and the windows under it are this test's alone.
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_ui_RealScreen: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestRealScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ui_RealScreen.moc"
