// The tray item's look while recording: the coloured record or pause symbol, the elapsed
// title that a change of state never resets, and the return to the idle icon.
#include "recording/session/RecordingStatusItemStyle.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
QIcon idleIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

// The colour in the middle of the icon's 22-pixel face, and at its right edge (between
// the two bars of the pause symbol the face is hollow).
QColor centre(const QIcon& icon) {
    return icon.pixmap(22).toImage().pixelColor(11, 11);
}

bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 120 && c.blue() < 120 && c.alpha() > 200;
}
bool orangeish(const QColor& c) {
    return c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 80 && c.alpha() > 200;
}
} // namespace

class TestRecordingStatusItemStyle : public QObject {
    Q_OBJECT
private slots:
    void titles_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("title");
        QTest::newRow("start") << 0.0 << " 0:00";
        QTest::newRow("65 s") << 65.0 << " 1:05";
        QTest::newRow("an hour") << 3600.0 << " 60:00";
        QTest::newRow("negative") << -3.0 << " 0:00";
        QTest::newRow("not a number") << qQNaN() << " 0:00";
    }
    void titles() {
        QFETCH(double, seconds);
        QFETCH(QString, title);
        QCOMPARE(RecordingStatusItemStyle::title(seconds), title);
    }

    void symbolsInColour() {
        const QIcon recording = RecordingStatusItemStyle::image(false);
        const QIcon paused = RecordingStatusItemStyle::image(true);
        QVERIFY(reddish(centre(recording)));
        // The pause symbol's disc is orange outside its bars.
        const QImage face = paused.pixmap(22).toImage();
        QVERIFY(orangeish(face.pixelColor(11, 3)));
        QVERIFY(!orangeish(face.pixelColor(9, 11)));
        // A template image would be one grey; these keep their colour at every size.
        for (int side : {16, 32, 48})
            QVERIFY(reddish(recording.pixmap(side).toImage().pixelColor(side / 2, side / 2)));
    }

    // Idle, live, a tick, paused, resumed, idle again and live again.
    void stateChangesKeepTheTime() {
        using Style = RecordingStatusItemStyle::Look;
        const QIcon idle = idleIcon();
        Style look;
        RecordingStatusItemStyle::apply(look, false, false, idle);
        QCOMPARE(look.title, QString());
        QCOMPARE(look.image.pixmap(16).toImage(), idle.pixmap(16).toImage());
        QCOMPARE(RecordingStatusItemStyle::toolTip(look, QStringLiteral("Brenza")), QStringLiteral("Brenza"));

        // Counting down is live already: 0:00 before the first tick.
        RecordingStatusItemStyle::apply(look, true, false, idle);
        QCOMPARE(look.title, QStringLiteral(" 0:00"));
        QVERIFY(reddish(centre(look.image)));
        look.title = RecordingStatusItemStyle::title(83);
        RecordingStatusItemStyle::apply(look, true, true, idle);
        QCOMPARE(look.title, QStringLiteral(" 1:23"));
        QVERIFY(orangeish(look.image.pixmap(22).toImage().pixelColor(11, 3)));
        RecordingStatusItemStyle::apply(look, true, false, idle);
        QCOMPARE(RecordingStatusItemStyle::toolTip(look, QStringLiteral("Brenza")),
                 QStringLiteral("Brenza 1:23"));

        RecordingStatusItemStyle::apply(look, false, false, idle);
        QCOMPARE(look.title, QString());
        QCOMPARE(look.image.pixmap(16).toImage(), idle.pixmap(16).toImage());
        RecordingStatusItemStyle::apply(look, true, false, idle);
        QCOMPARE(look.title, QStringLiteral(" 0:00"));
    }
};

QTEST_MAIN(TestRecordingStatusItemStyle)
#include "tst_recording_status_item_style.moc"
