// The privacy checks that need a real display server.
#include "platform/linux/LinuxPrivacyAccess.h"

#include <QTest>

class TestScreenAccess : public QObject {
    Q_OBJECT
private slots:
    void rootWindowIsReadable();
    void noServerMeansNoScreen();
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

QTEST_GUILESS_MAIN(TestScreenAccess)
#include "tst_ScreenAccess.moc"
