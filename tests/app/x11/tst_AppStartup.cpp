#include "support/PrivateXServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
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
    // The launch log mirrors itself on standard error; the program's own complaint is one line of it.
    QList<QByteArray> ownLines;
    for (const QByteArray& line : process.readAllStandardError().split('\n'))
        if (line.startsWith("brenza: "))
            ownLines << line;
    QCOMPARE(ownLines.size(), 1);
    QVERIFY(ownLines.first().contains("no display"));
}

void TestAppStartup::staysUpWithoutWindowsUntilTerminated() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(env);
    process.start(BRENZA_EXECUTABLE, {});
    QVERIFY(process.waitForStarted(20000));
    // Up once it says it runs; a kill before that ends start-up on the spot, as a kill should.
    QByteArray errors;
    QVERIFY(QTest::qWaitFor(
        [&] {
            errors += process.readAllStandardError();
            return errors.contains(" running; ") || process.state() != QProcess::Running;
        },
        60000));
    QVERIFY2(errors.contains(" running; "), errors.constData());
    QVERIFY(!process.waitForFinished(1000));
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The settings it loaded were written back (the categories are seeded on first load).
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + "/app.tovra.brenza/defaults.json";
    QVERIFY2(QFile::exists(config), qPrintable(config));
}

int main(int argc, char** argv) {
    // A server of our own: the program takes its global keys, tray and clipboard watch there.
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_AppStartup: could not start Xvfb\n", stderr);
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestAppStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_AppStartup.moc"
