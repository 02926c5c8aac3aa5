// The privacy checks that need a real display server.
#include "platform/linux/LinuxPrivacyAccess.h"

#include <QTest>

class TestScreenAccess : public QObject {
    Q_OBJECT
private slots:
    void rootWindowIsReadable();
    void noServerMeansNoScreen();
    void laterChecksFollowTheServer();
};

void TestScreenAccess::rootWindowIsReadable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server");
    QVERIFY(LinuxPrivacyAccess().canReadScreen());
}

void TestScreenAccess::noServerMeansNoScreen() {
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":4999");
    const bool readable = LinuxPrivacyAccess().canReadScreen();
    qputenv("DISPLAY", saved);
    QVERIFY(!readable);
}

// The check keeps its connection between calls: it still answers each time, and one that
// found no server connects once there is one.
void TestScreenAccess::laterChecksFollowTheServer() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server");
    const QByteArray saved = qgetenv("DISPLAY");
    LinuxPrivacyAccess access;
    qputenv("DISPLAY", ":4999");
    const bool withoutServer = access.canReadScreen();
    qputenv("DISPLAY", saved);
    QVERIFY(!withoutServer);
    QVERIFY(access.canReadScreen());
    QVERIFY(access.canReadScreen());
}

QTEST_GUILESS_MAIN(TestScreenAccess)
#include "tst_ScreenAccess.moc"
