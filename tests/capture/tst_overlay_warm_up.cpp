// The overlay warm-up after launch: it shows nothing, leaves no window behind and its font
// work ends.
#include "capture/screenshot/OverlayWarmUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QWidget>

class TestOverlayWarmUp : public QObject {
    Q_OBJECT
private slots:
    void leavesNothingBehind() {
        const qsizetype before = QApplication::topLevelWidgets().size();
        QFuture<void> fonts = OverlayWarmUp::start();
        QVERIFY(QTest::qWaitFor([&] { return fonts.isFinished(); }, 10000));
        QTest::qWait(20);
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!widget->isVisible());
        QVERIFY(!QFontDatabase::families().isEmpty());
        // Again, as a wake or a second launch warm-up would.
        OverlayWarmUp::start().waitForFinished();
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
    }
};

QTEST_MAIN(TestOverlayWarmUp)
#include "tst_overlay_warm_up.moc"
