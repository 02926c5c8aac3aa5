// The real program's translation settings on a desktop of its own (Xvfb, openbox, a
// private bus with its accessibility bus) over the system's Apertium English–Spanish
// pair: the page lists the on-device engine, the target language and the two pair rows,
// and the engine's connection test translates into Spanish.
#include "shared/localization/Localization.h"
#include "support/AccessibilityProbe.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

using Node = AccessibilityProbe::Node;

std::optional<DesktopSession::ManagedWindow> shownWindow(const DesktopSession& session,
                                                         const QString& title) {
    for (const DesktopSession::ManagedWindow& window : session.programWindows())
        if (window.viewable && window.title == title)
            return window;
    return std::nullopt;
}

} // namespace

class TestTranslationSettingsDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<AccessibilityProbe> probe;
    Node application;
    DesktopSession::ManagedWindow settingsWindow;

    void startProgram() {
        DesktopSession::Options options;
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        options.defaults.insert(QStringLiteral("translation.targetLanguage"), QStringLiteral("es"));
        options.defaults.insert(QStringLiteral("translation.secondaryLanguage"), QStringLiteral("en"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        probe = std::make_unique<AccessibilityProbe>(session->busAddress());
        QVERIFY2(probe->isConnected(), qPrintable(probe->error()));
        std::optional<Node> found;
        QTRY_VERIFY_WITH_TIMEOUT((found = probe->application(session->program().processId())).has_value(),
                                 20000);
        application = *found;
    }

    void openSection(const QString& section) {
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.settings"), &error), qPrintable(error));
        std::optional<DesktopSession::ManagedWindow> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = shownWindow(*session, L("settings.title"))).has_value(), 10000);
        settingsWindow = *window;
        const Node tab = waitFor([&](const Node& node) {
            return probe->role(node) == QStringLiteral("label") && probe->name(node) == section;
        });
        QVERIFY(!tab.isNull());
        STEP(click(tab));
    }

    // Scrolls the page until the node lies inside the window, then clicks its middle.
    void click(const Node& node) {
        const QRect window = settingsWindow.client.adjusted(0, 8, 0, -8);
        QRect area = probe->extents(node);
        for (int turn = 0; turn < 30 && !area.isEmpty() && !window.contains(area); ++turn) {
            session->input().moveTo(QPoint(area.center().x(), window.center().y()));
            session->input().wheel(area.top() < window.top() ? 2 : -2);
            session->input().sync();
            const QRect before = area;
            (void)QTest::qWaitFor([&] { return (area = probe->extents(node)) != before; }, 2000);
        }
        QVERIFY2(!area.isEmpty(), "the control has no place on the screen");
        session->input().click(area.center());
        session->input().sync();
    }

    Node waitFor(const std::function<bool(const Node&)>& matches, int timeoutMilliseconds = 10000) {
        std::optional<Node> node;
        (void)QTest::qWaitFor([&] { return (node = probe->find(application, matches)).has_value(); },
                              timeoutMilliseconds);
        if (!node)
            qWarning().noquote() << probe->describe(application);
        return node.value_or(Node());
    }

    Node label(const QString& text) {
        return waitFor([&](const Node& node) {
            return probe->role(node) == QStringLiteral("label") && probe->name(node) == text;
        });
    }

private slots:
    void cleanup() {
        probe.reset();
        session.reset();
    }

    void enginesLanguagesPairsAndTheOnDeviceTest() {
        if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty() ||
            !QFile::exists(QStringLiteral("/usr/share/apertium/modes/eng-spa.mode")))
            QSKIP("needs Apertium with its English-Spanish pair");
        STEP(startProgram());
        STEP(openSection(L("tab.translation")));
        QVERIFY(!label(L("translate.kind.apple")).isNull());
        QVERIFY(
            probe->rowControl(application, L("translate.target"), {QStringLiteral("combo box")}).has_value());
        // Second language to target, then back, each installed on this system.
        QVERIFY(!label(QStringLiteral("English → Spanish")).isNull());
        QVERIFY(!label(QStringLiteral("Spanish → English")).isNull());
        QVERIFY(!label(L("translate.pack.installed")).isNull());

        const Node test = waitFor([&](const Node& node) {
            return probe->role(node) == QStringLiteral("push button") &&
                   probe->name(node) == L("translate.test.run");
        });
        QVERIFY(!test.isNull());
        STEP(click(test));
        const Node verdict = waitFor(
            [&](const Node& node) {
                return probe->role(node) == QStringLiteral("label") &&
                       probe->name(node).startsWith(QStringLiteral("English → Spanish \u00B7 "));
            },
            60000);
        QVERIFY(!verdict.isNull());
    }
};

QTEST_MAIN(TestTranslationSettingsDesktop)
#include "tst_translation_settings_desktop.moc"
