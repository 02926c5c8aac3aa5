// The settings and onboarding windows of the real program on a desktop of its own
// (DesktopSession: Xvfb 1280x800, openbox, a private bus with a StatusNotifierItem host):
// the tray's Settings item maps a normal, active window of its size in the middle of the
// screen, also when chosen again after Escape; a first start shows onboarding, whose
// Return stores that it was completed and hides it.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QTest>

namespace {
const QString completedKey = QStringLiteral("brenza.onboardingCompleted");

std::optional<DesktopSession::ManagedWindow> shownWindow(const DesktopSession& session,
                                                         const QString& title) {
    for (const DesktopSession::ManagedWindow& window : session.programWindows())
        if (window.viewable && window.title == title)
            return window;
    return std::nullopt;
}
} // namespace

class TestSettingsDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;

    bool start(const QVariantMap& defaults) {
        DesktopSession::Options options;
        options.defaults = defaults;
        session = std::make_unique<DesktopSession>(options);
        if (!session->isReady()) {
            qWarning() << session->error();
            return false;
        }
        if (!session->startProgram(BRENZA_EXECUTABLE)) {
            qWarning() << session->error();
            return false;
        }
        return true;
    }

private slots:
    void cleanup() { session.reset(); }

    void trayItemMapsTheSettingsWindow() {
        QVERIFY(start({{completedKey, true}}));
        const QString title = L("settings.title");
        for (int opening = 0; opening < 2; ++opening) {
            QString error;
            QVERIFY2(session->clickTrayMenu(L("menu.settings"), &error), qPrintable(error));
            std::optional<DesktopSession::ManagedWindow> window;
            QTRY_VERIFY_WITH_TIMEOUT((window = shownWindow(*session, title)).has_value(), 10000);
            QVERIFY(window->types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
            QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), window->id, 5000);
            QCOMPARE(window->client.size(), QSize(700, 580));
            const QPoint centre = session->screenRect().center();
            QVERIFY2(std::abs(window->client.center().x() - centre.x()) <= 2 &&
                         std::abs(window->client.center().y() - centre.y()) <= 2,
                     qPrintable(
                         QStringLiteral("client at %1,%2").arg(window->client.x()).arg(window->client.y())));
            // The window opens in its search field, where an Escape may first let the field
            // go; at most two unmap it. The second round shows that it comes back active.
            session->input().tap(XTestInput::escape);
            session->input().sync();
            QTest::qWait(300);
            if (shownWindow(*session, title)) {
                session->input().tap(XTestInput::escape);
                session->input().sync();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!shownWindow(*session, title), 5000);
        }
    }

    void firstStartShowsOnboardingUntilReturn() {
        QVERIFY(start({}));
        std::optional<DesktopSession::ManagedWindow> window;
        const auto onboarding = [&] {
            for (const DesktopSession::ManagedWindow& shown : session->programWindows())
                if (shown.viewable && shown.types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")))
                    return std::optional<DesktopSession::ManagedWindow>(shown);
            return std::optional<DesktopSession::ManagedWindow>();
        };
        QTRY_VERIFY_WITH_TIMEOUT((window = onboarding()).has_value(), 10000);
        QVERIFY2(window->title.startsWith(L("onboarding.title", QString()).trimmed()),
                 qPrintable(window->title));
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), window->id, 5000);
        QVERIFY(!session->readDefaults().value(completedKey).toBool());
        session->input().tap(XTestInput::returnKey);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(session->readDefaults().value(completedKey).toBool(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!onboarding(), 5000);
    }
};

QTEST_GUILESS_MAIN(TestSettingsDesktop)
#include "tst_settings_desktop.moc"
