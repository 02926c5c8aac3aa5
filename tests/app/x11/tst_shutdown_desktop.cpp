// The real program ended while its features are busy (Xvfb 1280x800, openbox, a private
// bus): the controllers end before the platform services they use, so a quit with a
// region overlay, a capture card or the editor up still ends cleanly.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QTest>
#include <csignal>

namespace {

constexpr xcb_keysym_t controlKey = 0xffe3;
constexpr xcb_keysym_t shiftKey = 0xffe1;

} // namespace

class TestShutdownDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;

    // Mapped override-redirect windows of the program that cover the whole screen.
    int fullScreenOverlays() const {
        int count = 0;
        for (const QRect& rect : session->programOverrideRedirectWindows())
            if (rect.size() == QSize(1280, 800))
                ++count;
        return count;
    }

    // Ends the program as the session does at logout and checks it went cleanly.
    void terminateCleanly() {
        ::kill(static_cast<pid_t>(session->program().processId()), SIGTERM);
        const std::optional<int> status = session->waitForProgramExit(20000);
        const QByteArray errors = session->programErrors();
        QVERIFY2(status.has_value(), errors.right(3000).constData());
        QVERIFY2(*status == 0, errors.right(3000).constData());
        QVERIFY2(!errors.contains("no platform services are installed"), errors.right(3000).constData());
        QVERIFY2(!errors.contains("AddressSanitizer"), errors.right(3000).constData());
        QVERIFY2(!session->launchLog().contains("=== TOVRA CRASH ==="),
                 qPrintable(session->launchLog().right(3000)));
        QVERIFY(session->launchLog().contains("applicationWillTerminate — clean exit"));
    }

private slots:
    void init() {
        session = std::make_unique<DesktopSession>();
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        session->input().moveTo(QPoint(640, 400));
    }
    void cleanup() { session.reset(); }

    // Ctrl+Shift+2 puts the overlay up; a quit then closes it with the region session.
    void quitWithTheRegionOverlayUp() {
        session->input().chord({controlKey, shiftKey}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(fullScreenOverlays() > 0, 10000);
        STEP(terminateCleanly());
    }

    // A full-screen capture leaves its card up; a quit then ends the card stack first.
    void quitWithACaptureCardUp() {
        const qsizetype before = QDir(session->capturesFolder()).entryList(QDir::Files).size();
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.screenshotFull"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(QDir(session->capturesFolder()).entryList(QDir::Files).size() > before,
                                 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().isEmpty(), 5000);
        STEP(terminateCleanly());
    }
};

QTEST_GUILESS_MAIN(TestShutdownDesktop)
#include "tst_shutdown_desktop.moc"
