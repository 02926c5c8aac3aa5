// Reading the screen: the answer asked afresh each time, and the guidance alert whose
// first button leads to the settings while the second leads nowhere.
#include "capture/screenshot/ScreenRecordingPermission.h"
#include "shared/localization/Localization.h"
#include "support/FakePlatform.h"

#include <QTest>

class TestScreenRecordingPermission : public QObject {
    Q_OBJECT
private slots:
    void answerIsNeverCached();
    void guidanceButtons_data();
    void guidanceButtons();
};

void TestScreenRecordingPermission::answerIsNeverCached() {
    FakePlatform platform;
    platform.install();
    QVERIFY(!ScreenRecordingPermission::isGranted(*platform.privacyAccess));
    QVERIFY(!ScreenRecordingPermission::request(*platform.privacyAccess));
    platform.privacyAccess->screen = true;
    QVERIFY(ScreenRecordingPermission::isGranted(*platform.privacyAccess));
    QVERIFY(ScreenRecordingPermission::request(*platform.privacyAccess));
    // Nothing asks the user on X11.
    QVERIFY(platform.modalAlert->shown.isEmpty());
}

void TestScreenRecordingPermission::guidanceButtons_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("opened");
    const QStringList pane{QString::fromLatin1(ScreenRecordingPermission::permissionName)};
    QTest::newRow("first button: the settings") << 0 << pane;
    QTest::newRow("second button: nothing") << 1 << QStringList();
    QTest::newRow("dismissed: nothing") << -1 << QStringList();
}

void TestScreenRecordingPermission::guidanceButtons() {
    QFETCH(int, answer);
    QFETCH(QStringList, opened);
    FakePlatform platform;
    platform.modalAlert->answers = {answer};
    platform.install();
    ScreenRecordingPermission::presentGuidanceAlert(*platform.modalAlert, *platform.privacyAccess);
    QCOMPARE(platform.modalAlert->shown.size(), 1);
    const AlertContent& alert = platform.modalAlert->shown.first();
    QCOMPARE(alert.message, L(QStringLiteral("screenshot.permission.title")));
    QVERIFY(alert.informativeText.contains(QStringLiteral("X11")));
    QCOMPARE(alert.buttons, (QStringList{L(QStringLiteral("screenshot.permission.openSettings")),
                                         L(QStringLiteral("annotation.cancel"))}));
    QCOMPARE(platform.privacyAccess->openedPanes, opened);
}

QTEST_MAIN(TestScreenRecordingPermission)
#include "tst_screen_recording_permission.moc"
