// The real program on a desktop of its own whose AT_SPI_BUS_ADDRESS names a socket that no
// bus serves any more, as a bus of an earlier login leaves it. With the key display on,
// the tray's "Presentation Mode" and a region recording (Super+Shift+2, a drag, Return, and
// Super+Shift+2 again) both need to know whether a password field has the focus: neither
// can tell, and both go on without it. The program keeps running, presentation mode lets
// clicks and keys through to the window below, the recording lands as a movie, and the log
// says once that the accessibility bus cannot be reached; quit from the tray, it ends
// cleanly. Where the session bus starts a working accessibility bus, presentation mode goes
// the same way and the log says nothing.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XClientWindow.h"
#include "support/XTestInput.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

enum class Road { presentation, recording };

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
