// The real program on a desktop of its own whose AT_SPI_BUS_ADDRESS names a socket that no
// bus serves any more, as a bus of an earlier login leaves it. With the key display on,
// the tray's "Presentation Mode" and a region recording (Super+Shift+2, a drag, Return, and
// Super+Shift+2 again) both need to know whether a password field has the focus: neither
// can tell, and both go on without it. The program keeps running, presentation mode lets
// clicks and keys through to the window below, the recording lands as a movie, and the log
// says once that the accessibility bus cannot be reached; quit from the tray, it ends
// cleanly. Where the session bus starts a working accessibility bus, presentation mode goes
// the same way and the log says nothing.
// A bus that accepts and never answers (a hung bus daemon), named by the variable, by the
// root window, or a hung launcher on the session bus, holds neither the start nor the hot
// keys: the launch completes at once, Ctrl+Shift+2 opens the overlay, and the log says once
// that the bus cannot be reached.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XClientWindow.h"
#include "support/XTestInput.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr xcb_keysym_t superKey = 0xffeb;
const QString unreachableLine = QStringLiteral("accessibility bus: not reachable");

// A socket file bound by no listener: connecting is refused.
int bindDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

// A socket file with a listener that never accepts: connections wait in its backlog and
// nothing reads them.
int listenSilently(const QString& path) {
    const int fd = bindDeadSocket(path);
    if (fd < 0 || ::listen(fd, 64) != 0)
        return -1;
    return fd;
}

// Takes every call and answers none, as a launcher whose loop hangs.
class SwallowingObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

enum class Road { presentation, recording };
enum class SilentBus { variable, rootWindow, launcher };

// The root window's AT_SPI_BUS, as a bus launcher leaves it on X11.
bool setRootWindowBus(const QByteArray& address) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    const auto disconnecting = qScopeGuard([x] { xcb_disconnect(x); });
    if (xcb_connection_has_error(x))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const char name[] = "AT_SPI_BUS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name - 1, name), nullptr);
    const auto freeing = qScopeGuard([atom] { std::free(atom); });
    if (!screen || !atom)
        return false;
    xcb_generic_error_t* error = xcb_request_check(
        x, xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_STRING, 8,
                                       quint32(address.size()), address.constData()));
    const bool changed = error == nullptr;
    std::free(error);
    return changed;
}

} // namespace

class TestAccessibilityBusDesktop : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    int deadSocket = -1;
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<XClientWindow> target;

    // With `staleBus` the program is pointed at the dead socket; otherwise the session bus
    // starts the accessibility bus when asked.
    void startDesktop(const QVariantMap& defaults) {
        QFETCH(bool, staleBus);
        DesktopSession::Options options;
        options.defaults.insert(defaults);
        if (staleBus)
            options.programEnvironment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"),
                                              QStringLiteral("unix:path=") +
                                                  folder.filePath(QStringLiteral("bus")));
        else
            options.serviceActivation = true;
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        // A window that counts the clicks and keys it gets.
        target = std::make_unique<XClientWindow>(QRect(200, 150, 600, 400), 0x808080);
        QTRY_VERIFY_WITH_TIMEOUT(target->isViewable(), 10000);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
    }

    bool trayOffers(const QString& key) {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        return menu && menu->find(L(key));
    }

    QStringList delivered() const {
        QStringList found;
        QDirIterator files(session->capturesFolder(), {QStringLiteral("Brenza Recording *.mp4")},
                           QDir::Files);
        while (files.hasNext())
            found << files.next();
        return found;
    }

    void presentAndPassThrough() {
        STEP(startDesktop({{QStringLiteral("presentation.effects.keyDisplay"), true},
                           {QStringLiteral("presentation.startsAnnotating"), false}}));
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.present")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers(QStringLiteral("menu.presentStop")), 5000);

        XTestInput& input = session->input();
        const QRect client = target->rect();
        const int presses = target->presses();
        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(target->presses(), presses + 1, 5000);
        input.type(QStringLiteral("ab"));
        QTRY_VERIFY_WITH_TIMEOUT(target->keys() >= 2, 5000);
        QCOMPARE(session->program().state(), QProcess::Running);

        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.presentStop")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers(QStringLiteral("menu.present")), 5000);
    }

    void recordRegion() {
        STEP(startDesktop({{QStringLiteral("recording.effects.keyDisplay"), true},
                           {QStringLiteral("recordingCountdown"), 0},
                           {QStringLiteral("recordingCaptureSystemAudio"), false},
                           {QStringLiteral("recordingCaptureMic"), false}}));
        XTestInput& input = session->input();
        const QRect client = target->rect();
        input.chord({superKey, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        input.drag(client.topLeft() + QPoint(50, 50), client.topLeft() + QPoint(451, 301));
        QTest::qWait(300);
        input.tap(XTestInput::returnKey);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        // Keys typed while recording, which the key display shows.
        QTest::qWait(1000);
        input.type(QStringLiteral("ab"));
        QTest::qWait(1500);
        QCOMPARE(session->program().state(), QProcess::Running);
        input.chord({superKey, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(delivered().size(), 1, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(delivered().constFirst()).size() > 0, 10000);
    }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        deadSocket = bindDeadSocket(folder.filePath(QStringLiteral("bus")));
        QVERIFY(deadSocket >= 0);
    }
    void cleanupTestCase() {
        if (deadSocket >= 0)
            ::close(deadSocket);
    }
    void cleanup() {
        session.reset();
        target.reset();
    }

    void startsBesideASilentBus_data() {
        QTest::addColumn<SilentBus>("silent");
        QTest::newRow("AT_SPI_BUS_ADDRESS") << SilentBus::variable;
        QTest::newRow("root window's AT_SPI_BUS") << SilentBus::rootWindow;
        QTest::newRow("hung launcher on the session bus") << SilentBus::launcher;
    }
    void startsBesideASilentBus() {
        QFETCH(SilentBus, silent);
        const QString path = folder.filePath(QStringLiteral("silent-%1").arg(int(silent)));
        const int listener = listenSilently(path);
        QVERIFY(listener >= 0);
        const auto closing = qScopeGuard([&] {
            session.reset();
            ::close(listener);
        });
        const QString address = QStringLiteral("unix:path=") + path;
        DesktopSession::Options options;
        if (silent == SilentBus::variable)
            options.programEnvironment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), address);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        SwallowingObject launcherObject;
        const QString launcherConnection = QStringLiteral("hung launcher");
        const auto leaving = qScopeGuard([&] { QDBusConnection::disconnectFromBus(launcherConnection); });
        if (silent == SilentBus::rootWindow)
            QVERIFY(setRootWindowBus(address.toUtf8()));
        if (silent == SilentBus::launcher) {
            QDBusConnection bus = QDBusConnection::connectToBus(session->busAddress(), launcherConnection);
            QVERIFY(bus.isConnected());
            QVERIFY(bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &launcherObject));
            QVERIFY(bus.registerService(QStringLiteral("org.a11y.Bus")));
        }

        // Bounded: the launch used to wait for the bus without end.
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE, {}, 5000), qPrintable(session->error()));
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        session->input().tap(XTestInput::escape);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        const QString errors = QString::fromUtf8(session->programErrors());
        QVERIFY2(errors.count(unreachableLine) == 1,
                 qPrintable(errors.split(u'\n').filter(QStringLiteral("accessibility")).join(u'\n')));
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.quit")), &error), qPrintable(error));
        const std::optional<int> exit = session->waitForProgramExit(20000);
        QVERIFY2(exit == std::optional<int>(0), session->programErrors().right(800).constData());
    }

    void keyDisplayGoesOnWithoutTheBus_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("staleBus");
        QTest::newRow("presentation mode, stale bus") << Road::presentation << true;
        QTest::newRow("region recording, stale bus") << Road::recording << true;
        // The bus is asked the same way where it answers, and libatspi follows the focus.
        QTest::newRow("presentation mode, running bus") << Road::presentation << false;
    }
    void keyDisplayGoesOnWithoutTheBus() {
        QFETCH(Road, road);
        QFETCH(bool, staleBus);
        if (road == Road::presentation)
            STEP(presentAndPassThrough());
        else
            STEP(recordRegion());
        QTest::qWait(500);
        QCOMPARE(session->program().state(), QProcess::Running);
        const QString errors = QString::fromUtf8(session->programErrors());
        QVERIFY2(errors.count(unreachableLine) == (staleBus ? 1 : 0),
                 qPrintable(errors.split(u'\n').filter(QStringLiteral("accessibility")).join(u'\n')));
        // And it ends cleanly (a sanitizer's report would make the exit code non-zero).
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.quit")), &error), qPrintable(error));
        const std::optional<int> exit = session->waitForProgramExit(20000);
        QVERIFY2(exit == std::optional<int>(0), session->programErrors().right(800).constData());
    }
};

QTEST_GUILESS_MAIN(TestAccessibilityBusDesktop)

#include "tst_accessibility_bus_desktop.moc"
