// The real program under a private X server: its launch stages, its hot keys and a
// second start that hands over to it.
#include "support/PrivateBus.h"
#include "support/PrivateXServer.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

QString launchLog() {
    QFile file(qEnvironmentVariable("XDG_STATE_HOME") + "/Brenza/launch.log");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray launchState() {
    QFile file(qEnvironmentVariable("XDG_STATE_HOME") + "/Brenza/launch-state.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray preferences() {
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/app.tovra.brenza/defaults.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether another client can grab Ctrl+Shift+2 on the root window right now.
bool controlShiftTwoIsFree() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        qWarning("cannot reach the X server");
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, '2') : nullptr;
    bool free = false;
    if (codes && codes[0] != XCB_NO_SYMBOL) {
        const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_grab_key_checked(connection, 0, root, mods, codes[0],
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        free = error == nullptr;
        std::free(error);
    } else {
        qWarning("no key code for '2'");
    }
    std::free(codes);
    if (symbols)
        xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return free;
}

void start(QProcess& process, const PrivateBus& bus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    process.setProcessEnvironment(env);
    process.start(BRENZA_EXECUTABLE, {});
}

void terminate(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().right(3000).constData());
}

} // namespace

class TestAppLaunch : public QObject {
    Q_OBJECT
private slots:
    void launchLogsStagesAndRegistersHotKeys() {
        QVERIFY(controlShiftTwoIsFree());
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        QProcess first;
        start(first, bus);
        QVERIFY(first.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(launchLog().contains("brenza: launch complete"), 20000);
        const QString log = launchLog();
        qsizetype at = 0;
        for (const char* stage : {"QApplication.construct", "BrenzaAppDelegate.init", "QApplication.exec",
                                  "brenza: finishing launch", "brenza: launch complete"}) {
            const qsizetype next = log.indexOf(QStringLiteral("stage: ") + stage, at);
            QVERIFY2(next >= 0, stage);
            at = next;
        }
        QVERIFY(!log.contains("[hotkey]"));
        // The screenshot key is held by the program now.
        QVERIFY(!controlShiftTwoIsFree());

        // A second start hands over to the first and ends without a launch of its own: the
        // keys have one holder, the log one header.
        QProcess second;
        start(second, bus);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().right(3000).constData());
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(launchLog().count(QStringLiteral("otherInstances: ")), 1);
        QVERIFY(launchLog().contains(QStringLiteral("otherInstances: none")));
        QVERIFY(!launchLog().contains("[hotkey]"));
        QVERIFY(!controlShiftTwoIsFree());
        terminate(first);
        // The server drops the grab when the last holder of the connection has gone.
        QTRY_VERIFY_WITH_TIMEOUT(controlShiftTwoIsFree(), 20000);
        // The scroll-bar style is settled at every start and never written to the user's settings.
        QVERIFY(!preferences().contains("\"AppleShowScrollBars\""));
    }

    void terminationSignalQuitsCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    // A kill is recorded, and the program still ends through its clean exit, which
    // writes the launch record and whatever settings are pending.
    void terminationSignalQuitsCleanly() {
        QFETCH(int, signal);
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        const qsizetype before = launchLog().size();
        // The first load seeds the filter categories into a fresh settings file.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/app.tovra.brenza/defaults.json");
        QProcess program;
        start(program, bus);
        QVERIFY(program.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(launchLog().mid(before).contains("brenza: launch complete"), 20000);
        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().right(3000).constData());
        const QString log = launchLog().mid(before);
        const QString killed = QStringLiteral("killed by signal %1 (external quit, not a crash)").arg(signal);
        QVERIFY2(log.contains(killed), qPrintable(log.right(2000)));
        QVERIFY(log.indexOf("quitting — clean exit") > log.indexOf(killed));
        QVERIFY(!log.contains("=== TOVRA CRASH ==="));
        QVERIFY2(preferences().contains("\"categoriesSeededLinkColor\""), preferences().constData());
        const QByteArray state = launchState();
        QVERIFY2(state.contains("\"phase\":\"exited\""), state.constData());
        QVERIFY2(state.contains("\"stage\":\"killed by signal " + QByteArray::number(signal) + '"'),
                 state.constData());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_app_launch: could not start Xvfb\n", stderr);
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestAppLaunch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_launch.moc"
