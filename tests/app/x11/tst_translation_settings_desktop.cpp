// The real program's translation settings on a desktop of its own (Xvfb, openbox, a
// private bus with its accessibility bus) over the system's Apertium English–Spanish
// pair: the page lists the on-device engine, the target language and the two pair rows,
// and the engine's connection test translates into Spanish. The history sub-tab lists a
// translation stored before the start and reopens it as a card kept on screen.
#include "shared/localization/Localization.h"
#include "support/AccessibilityProbe.h"
#include "support/DesktopSession.h"
#include "support/ScrollIntoView.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

namespace {

using Node = AccessibilityProbe::Node;

} // namespace

class TestTranslationSettingsDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<AccessibilityProbe> probe;
    Node application;
    DesktopSession::ManagedWindow settingsWindow;

    void startProgram(const QByteArray& history = {}) {
        DesktopSession::Options options;
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        options.defaults.insert(QStringLiteral("translation.targetLanguage"), QStringLiteral("es"));
        options.defaults.insert(QStringLiteral("translation.secondaryLanguage"), QStringLiteral("en"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        if (!history.isEmpty()) {
            const QString folder = session->dataHome() + QStringLiteral("/Brenza");
            QVERIFY(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/translation-history.jsonl"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(history);
        }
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
        QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(L("settings.title"))).has_value(), 10000);
        settingsWindow = *window;
        const Node tab = waitFor([&](const Node& node) {
            return probe->role(node) == QStringLiteral("label") && probe->name(node) == section;
        });
        QVERIFY(!tab.isNull());
        STEP(click(tab));
    }

    // Scrolls the page until the node lies inside the window, then clicks its middle.
    void click(const Node& node) {
        const QRect area =
            scrollIntoView(session->input(), *probe, node, settingsWindow.client.adjusted(0, 8, 0, -8));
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

    void historyListsAndReopensAnEntry() {
        const QString source = QStringLiteral("The lamp is on the table.");
        const QJsonObject stored{{"id", "7F0C2D6E-1111-4C3A-9E59-2C1D5B8A0001"},
                                 {"source", source},
                                 {"translation", QString::fromUtf8("La lámpara está en la mesa.")},
                                 {"sourceLanguage", "en"},
                                 {"targetLanguage", "es"},
                                 {"engine", "Apertium"},
                                 {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                 {"isWord", false}};
        STEP(startProgram(QJsonDocument(stored).toJson(QJsonDocument::Compact) + '\n'));
        STEP(openSection(L("tab.translation")));
        const Node historyTab = waitFor([&](const Node& node) {
            return probe->role(node) == QStringLiteral("push button") &&
                   probe->name(node) == L("translate.sub.history");
        });
        QVERIFY(!historyTab.isNull());
        STEP(click(historyTab));
        const Node listed = label(source);
        QVERIFY(!listed.isNull());
        QVERIFY(!label(QString::fromUtf8("La lámpara está en la mesa.")).isNull());

        // The row's buttons show while the pointer is over it.
        session->input().moveTo(probe->extents(listed).center());
        session->input().sync();
        std::optional<Node> open;
        QTRY_VERIFY_WITH_TIMEOUT(
            (open = probe->find(application,
                                [&](const Node& node) {
                                    return probe->role(node) == QStringLiteral("push button") &&
                                           probe->name(node) == L("translate.history.openCard") &&
                                           probe->has(node, AccessibilityProbe::showing) &&
                                           !probe->extents(node).isEmpty();
                                }))
                .has_value(),
            10000);
        const QList<quint32> before = [&] {
            QList<quint32> ids;
            for (const auto& window : session->programWindows())
                if (window.viewable)
                    ids.append(window.id);
            return ids;
        }();
        const QPoint pointer = probe->extents(*open).center();
        session->input().click(pointer);
        session->input().sync();

        // A card opens beside the pointer.
        std::optional<DesktopSession::ManagedWindow> card;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const auto& window : session->programWindows())
                    // A tooltip is a new window too, but never as wide as a card.
                    if (window.viewable && !before.contains(window.id) && window.client.width() >= 320)
                        card = window;
                return card.has_value();
            }(),
            10000);
        QVERIFY2(card->client.adjusted(-600, -600, 600, 600).contains(pointer),
                 qPrintable(QStringLiteral("card at %1,%2").arg(card->client.x()).arg(card->client.y())));
    }
};

QTEST_MAIN(TestTranslationSettingsDesktop)
#include "tst_translation_settings_desktop.moc"
