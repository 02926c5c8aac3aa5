// The real program started again while it runs, and started where the desktop has no tray
// (DesktopSession: Xvfb 1280x800, openbox, a private bus): the later start hands over to the
// running copy and ends, and the running copy shows a window; without a tray the Welcome
// Guide shows at the first start only, and Ctrl+Q in the program's window quits it.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

const QString completedKey = QStringLiteral("brenza.onboardingCompleted");

QString guideTitle() {
    return L("onboarding.title", QStringLiteral("Brenza"));
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

// What the window manager's close button sends: WM_DELETE_WINDOW.
void askToClose(quint32 window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    xcb_disconnect(connection);
}

} // namespace

class TestSecondStartDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;

    void startDesktop(DesktopSession::Tray tray, bool onboarded) {
        DesktopSession::Options options;
        options.tray = tray;
        options.defaults = {{completedKey, onboarded}};
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
    }

    void startProgram() { QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error())); }

    // Starts the program again beside the running copy: the later start ends by itself at
    // once, successfully, and the running copy stays.
    void startAgain() {
        QProcess second;
        second.setProcessEnvironment(session->environment());
        second.start(QStringLiteral(BRENZA_EXECUTABLE), {});
        QVERIFY(second.waitForStarted(10000));
        if (!second.waitForFinished(20000)) {
            second.kill();
            second.waitForFinished(5000);
            QFAIL("the second start is still running");
        }
        const QByteArray errors = second.readAllStandardError();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, errors.constData());
        QVERIFY2(errors.contains("brenza: already running"), errors.constData());
        QCOMPARE(session->program().state(), QProcess::Running);
    }

    void waitForWindow(const QString& title) {
        QTRY_VERIFY2_WITH_TIMEOUT(session->shownWindow(title).has_value(), qPrintable(title), 10000);
    }

    // Closes the window as its close button would. A request that came as the window had
    // just mapped was now and then not acted on: asked again while it stays, as a person
    // clicks again.
    void closeWindow(const QString& title) {
        const bool gone = QTest::qWaitFor(
            [&] {
                const std::optional<DesktopSession::ManagedWindow> window = session->shownWindow(title);
                if (!window)
                    return true;
                askToClose(window->id);
                return QTest::qWaitFor([&] { return !session->shownWindow(title); }, 2000);
            },
            15000);
        QVERIFY2(gone, qPrintable(title));
    }

    void stopProgram() {
        ::kill(static_cast<pid_t>(session->program().processId()), SIGTERM);
        const std::optional<int> exit = session->waitForProgramExit();
        QVERIFY2(exit == 0, session->programErrors().right(3000).constData());
    }

private slots:
    void cleanup() { session.reset(); }

    void laterStartShowsTheRunningCopy_data() {
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<QString>("shown");
        QTest::newRow("onboarded: settings") << true << L("settings.title");
        QTest::newRow("guide not done: the guide") << false << guideTitle();
    }
    // One copy per login: a later start ends at once and the running copy shows the window a
    // launcher means; one tray icon, the hot keys held once.
    void laterStartShowsTheRunningCopy() {
        QFETCH(bool, onboarded);
        QFETCH(QString, shown);
        STEP(startDesktop(DesktopSession::Tray::statusNotifierHost, onboarded));
        STEP(startProgram());
        if (!onboarded) {
            // The first start greets; closed, so that the later start is what shows it.
            STEP(waitForWindow(guideTitle()));
            STEP(closeWindow(guideTitle()));
        }
        QVERIFY(!session->shownWindow(shown));
        STEP(startAgain());
        STEP(waitForWindow(shown));
        QCOMPARE(session->trayHost()->items().size(), qsizetype(1));
        QVERIFY2(!session->launchLog().contains(QStringLiteral("[hotkey] taken by another app")),
                 qPrintable(session->launchLog().right(2000)));
        QVERIFY(session->launchLog().contains(QStringLiteral("[launch] started again")));
    }

    // Without a tray nothing of the program would show: the first start says so in its log
    // and shows the Welcome Guide; the next start does not greet again, and starting the
    // program again opens the settings.
    void withoutATrayTheGuideShowsOnce() {
        STEP(startDesktop(DesktopSession::Tray::none, true));
        STEP(startProgram());
        STEP(waitForWindow(guideTitle()));
        QVERIFY2(session->launchLog().contains(QStringLiteral("[tray] no tray on this desktop")),
                 qPrintable(session->launchLog().right(2000)));
        STEP(stopProgram());
        QCOMPARE(session->readDefaults().value(QStringLiteral("brenza.welcomeShownWithoutTray")),
                 QVariant(true));

        STEP(startProgram());
        // The guide would map as the launch completes.
        QVERIFY(!QTest::qWaitFor([&] { return session->shownWindow(guideTitle()).has_value(); }, 1500));
        STEP(startAgain());
        STEP(waitForWindow(L("settings.title")));
    }

    void quitKeyWithoutATray_data() {
        QTest::addColumn<bool>("greeted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the Welcome Guide") << false << guideTitle();
        QTest::newRow("Settings") << true << L("settings.title");
    }
    // Without a tray, Quit's key Ctrl+Q in the program's window is the way to Quit: the
    // program ends as the tray's Quit ends it.
    void quitKeyWithoutATray() {
        QFETCH(bool, greeted);
        QFETCH(QString, shown);
        STEP(startDesktop(DesktopSession::Tray::none, true));
        if (greeted)
            QVERIFY(session->writeDefaults({{QStringLiteral("brenza.welcomeShownWithoutTray"), true}}));
        STEP(startProgram());
        if (greeted)
            STEP(startAgain());
        STEP(waitForWindow(shown));
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), session->shownWindow(shown)->id, 10000);
        session->input().chord({XTestInput::control}, 'q');
        const std::optional<int> exit = session->waitForProgramExit();
        QVERIFY2(exit == 0, session->programErrors().right(3000).constData());
        QVERIFY2(session->launchLog().contains(QStringLiteral("quitting — clean exit")),
                 qPrintable(session->launchLog().right(2000)));
    }
};

int main(int argc, char** argv) {
    // Each case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestSecondStartDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_second_start_desktop.moc"
