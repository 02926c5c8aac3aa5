#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>

// Starts the real program as a user would.
class TestAppStartup : public QObject {
    Q_OBJECT
private slots:
    void withoutDisplaySaysSoAndFails();
    void staysUpWithoutWindowsUntilTerminated();
};

void TestAppStartup::withoutDisplaySaysSoAndFails() {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start(BRENZA_EXECUTABLE, {});
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(process.exitCode() != 0);
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains("no display"));
}

void TestAppStartup::staysUpWithoutWindowsUntilTerminated() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(env);
    process.start(BRENZA_EXECUTABLE, {});
    QVERIFY(process.waitForStarted(20000));
    QVERIFY(!process.waitForFinished(3000));
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The settings it loaded were written back (the categories are seeded on first load).
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + "/app.tovra.brenza/defaults.json";
    QVERIFY2(QFile::exists(config), qPrintable(config));
}

QTEST_GUILESS_MAIN(TestAppStartup)
#include "tst_AppStartup.moc"
