// The settings and onboarding windows of the real program on a desktop of its own
// (DesktopSession: Xvfb 1280x800, openbox, a private bus with a StatusNotifierItem host):
// the tray's Settings item maps a normal, active window of its size in the middle of the
// screen, also when chosen again after Escape; the keyboard in the window as it opens;
// a first start shows onboarding, whose Return stores that it was completed and hides it.
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settingsui/SettingsNavigation.h"
#include "support/AccessibilityProbe.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QTest>

namespace {
const QString completedKey = QStringLiteral("brenza.onboardingCompleted");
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
            QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(title)).has_value(), 10000);
            QVERIFY(window->types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
            QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), window->id, 5000);
            QCOMPARE(window->client.size(), QSize(700, 580));
            const QPoint centre = session->screenRect().center();
            QVERIFY2(std::abs(window->client.center().x() - centre.x()) <= 2 &&
                         std::abs(window->client.center().y() - centre.y()) <= 2,
                     qPrintable(
                         QStringLiteral("client at %1,%2").arg(window->client.x()).arg(window->client.y())));
            // No text field has the keyboard when the window opens: one Escape unmaps it.
            // The second round shows that it comes back active.
            session->input().tap(XTestInput::escape);
            session->input().sync();
            QTRY_VERIFY_WITH_TIMEOUT(!session->shownWindow(title), 1000);
        }
    }

    // Tab steps through the sections; one Escape closes the window after a click on the
    // sidebar too; a search field the user clicked into gives up its query to the first
    // Escape and the second one closes the window.
    void keyboardAfterOpening() {
        DesktopSession::Options options;
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        AccessibilityProbe probe(session->busAddress());
        QVERIFY2(probe.isConnected(), qPrintable(probe.error()));
        std::optional<AccessibilityProbe::Node> application;
        QTRY_VERIFY_WITH_TIMEOUT(
            (application = probe.application(session->program().processId())).has_value(), 20000);
        const QString title = L("settings.title");
        const auto open = [&] {
            QString error;
            QVERIFY2(session->clickTrayMenu(L("menu.settings"), &error), qPrintable(error));
            std::optional<DesktopSession::ManagedWindow> window;
            QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(title)).has_value(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), window->id, 5000);
        };
        const auto escapeCloses = [&] {
            session->input().tap(XTestInput::escape);
            session->input().sync();
            QTRY_VERIFY_WITH_TIMEOUT(!session->shownWindow(title), 1000);
        };
        const auto shows = [&](const QString& role, const QString& name) {
            return probe.find(*application, role, name).has_value();
        };
        const QString label = QStringLiteral("label");
        // A row only the screenshot page has, the section after General.
        const QString screenshotRow = L("capture.saveFolder");

        STEP(open());
        QTRY_VERIFY_WITH_TIMEOUT(shows(label, L(SettingsSections::titleKey(SettingsSection::general))),
                                 10000);
        QVERIFY(!shows(label, screenshotRow));
        session->input().tap(XTestInput::tab);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(shows(label, screenshotRow), 5000);
        session->input().chord({XTestInput::shift}, XTestInput::tab);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!shows(label, screenshotRow), 5000);
        STEP(escapeCloses());

        STEP(open());
        std::optional<AccessibilityProbe::Node> row;
        QTRY_VERIFY_WITH_TIMEOUT(
            (row =
                 probe.find(*application, label, L(SettingsSections::titleKey(SettingsSection::screenshot))))
                .has_value(),
            10000);
        session->input().click(probe.extents(*row).center());
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(shows(label, screenshotRow), 5000);
        STEP(escapeCloses());

        STEP(open());
        // The search field: the one text field of the sidebar, left of the pages.
        const std::optional<DesktopSession::ManagedWindow> window = session->shownWindow(title);
        QVERIFY(window);
        std::optional<AccessibilityProbe::Node> field;
        QTRY_VERIFY_WITH_TIMEOUT((field = probe.find(*application,
                                                     [&](const AccessibilityProbe::Node& node) {
                                                         const QRect area = probe.extents(node);
                                                         const QString role = probe.role(node);
                                                         return (role == QStringLiteral("text") ||
                                                                 role == QStringLiteral("entry")) &&
                                                                !area.isEmpty() &&
                                                                area.right() < window->client.left() + 176;
                                                     }))
                                     .has_value(),
                                 10000);
        QVERIFY(!probe.has(*field, AccessibilityProbe::focused));
        session->input().click(probe.extents(*field).center());
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(probe.has(*field, AccessibilityProbe::focused), 5000);
        session->input().type(QStringLiteral("zzqxv"));
        session->input().sync();
        const QString noResults = L("settings.search.noResults");
        QTRY_VERIFY_WITH_TIMEOUT(shows(label, noResults), 5000);
        session->input().tap(XTestInput::escape);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!shows(label, noResults), 5000);
        QVERIFY(session->shownWindow(title));
        QTRY_VERIFY_WITH_TIMEOUT(!probe.has(*field, AccessibilityProbe::focused), 5000);
        STEP(escapeCloses());
    }

    // The interface language stored before the start: the recording page, the widest, reads
    // in that language, and no text or control of it reaches past the window's right edge.
    void recordingPageInTheChosenLanguageFits_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringLiteral("de");
        QTest::newRow("Japanese") << QStringLiteral("ja");
    }
    void recordingPageInTheChosenLanguageFits() {
        QFETCH(QString, language);
        LocalizationManager table;
        table.apply(fromRawValue<AppLanguage>(language).value());
        DesktopSession::Options options;
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        options.defaults.insert(QStringLiteral("appLanguage"), language);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        AccessibilityProbe probe(session->busAddress());
        QVERIFY2(probe.isConnected(), qPrintable(probe.error()));
        std::optional<AccessibilityProbe::Node> application;
        QTRY_VERIFY_WITH_TIMEOUT(
            (application = probe.application(session->program().processId())).has_value(), 20000);
        QString error;
        QVERIFY2(session->clickTrayMenu(table.string(QStringLiteral("menu.settings")), &error),
                 qPrintable(error));
        std::optional<DesktopSession::ManagedWindow> window;
        const QString title = table.string(QStringLiteral("settings.title"));
        QVERIFY(title != L("settings.title"));
        QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(title)).has_value(), 10000);
        const QString label = QStringLiteral("label");
        std::optional<AccessibilityProbe::Node> row;
        QTRY_VERIFY_WITH_TIMEOUT(
            (row = probe.find(*application, label,
                              table.string(SettingsSections::titleKey(SettingsSection::recording))))
                .has_value(),
            10000);
        session->input().click(probe.extents(*row).center());
        session->input().sync();
        const QString effects = table.string(QStringLiteral("record.bar.effects"));
        QTRY_VERIFY_WITH_TIMEOUT(probe.find(*application, label, effects).has_value(), 5000);
        QTest::qWait(300);
        QStringList outside;
        for (const QString& role : {label, QStringLiteral("push button"), QStringLiteral("check box")})
            for (const AccessibilityProbe::Node& node : probe.findAll(*application, role)) {
                const QRect area = probe.extents(node);
                if (!area.isEmpty() && area.right() > window->client.right())
                    outside << QStringLiteral("%1 \"%2\" ends at %3")
                                   .arg(role, probe.name(node))
                                   .arg(area.right());
            }
        QVERIFY2(outside.isEmpty(),
                 qPrintable(QStringLiteral("window ends at %1: ").arg(window->client.right()) +
                            outside.join(QStringLiteral("; "))));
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
