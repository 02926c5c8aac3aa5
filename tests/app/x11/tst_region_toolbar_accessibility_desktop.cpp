// The real program's region toolbar as a screen reader or a test tool reads it over AT-SPI
// (Xvfb, openbox, a private bus with its accessibility bus): Ctrl+Shift+2 and a drag show
// the toolbar, whose buttons are push buttons under their captions; a click on a tool checks
// it and no other, and the style row's colour swatches are push buttons named by colour, the
// stroke colour's checked.
#include "shared/localization/Localization.h"
#include "support/AccessibilityProbe.h"
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QTest>

namespace {
using Node = AccessibilityProbe::Node;
} // namespace

class TestRegionToolbarAccessibilityDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<AccessibilityProbe> probe;
    Node application;

    // The visible node whose name starts with the caption.
    Node button(const QString& caption) {
        std::optional<Node> node;
        (void)QTest::qWaitFor(
            [&] {
                node = probe->find(application, [&](const Node& candidate) {
                    return probe->name(candidate).startsWith(caption) && !probe->extents(candidate).isEmpty();
                });
                return node.has_value();
            },
            10000);
        if (!node)
            qWarning().noquote() << probe->describe(application);
        return node.value_or(Node());
    }

private slots:
    void initTestCase() {
        DesktopSession::Options options;
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        probe = std::make_unique<AccessibilityProbe>(session->busAddress());
        QVERIFY2(probe->isConnected(), qPrintable(probe->error()));
        std::optional<Node> found;
        QTRY_VERIFY_WITH_TIMEOUT((found = probe->application(session->program().processId())).has_value(),
                                 20000);
        application = *found;

        XTestInput& input = session->input();
        input.moveTo(QPoint(40, 40));
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTest::qWait(500);
        input.drag(QPoint(300, 200), QPoint(900, 560), 20);
        input.sync();
    }
    void cleanupTestCase() {
        probe.reset();
        session.reset();
    }

    void buttonsArePushButtons_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("a tool") << QStringLiteral("annotation.tool.rectangle");
        QTest::newRow("text recognition") << QStringLiteral("annotation.ocr");
        QTest::newRow("copy") << QStringLiteral("annotation.copy");
        QTest::newRow("cancel") << QStringLiteral("annotation.cancel");
    }
    void buttonsArePushButtons() {
        QFETCH(QString, key);
        const Node node = button(L(key));
        QVERIFY2(!node.isNull(), qPrintable(L(key)));
        QCOMPARE(probe->role(node), QStringLiteral("push button"));
    }

    void clickingAToolChecksIt() {
        const Node ellipse = button(L(QStringLiteral("annotation.tool.ellipse")));
        QVERIFY(!ellipse.isNull());
        QVERIFY(!probe->has(ellipse, AccessibilityProbe::checked));
        session->input().click(probe->extents(ellipse).center());
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(probe->has(ellipse, AccessibilityProbe::checked), 5000);
        const Node rectangle = button(L(QStringLiteral("annotation.tool.rectangle")));
        QVERIFY(!probe->has(rectangle, AccessibilityProbe::checked));
    }

    // The shape tool chosen above shows the style row.
    void swatchesAreColourButtons() {
        QStringList names;
        for (const char* key : {"present.color.red", "present.color.yellow", "present.color.green",
                                "present.color.blue", "present.color.white", "present.color.black"})
            names << L(QString::fromLatin1(key));
        QList<Node> swatches;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                swatches.clear();
                for (const Node& node : probe->findAll(application, QStringLiteral("push button")))
                    if (names.contains(probe->name(node)) && !probe->extents(node).isEmpty())
                        swatches << node;
                return swatches.size() == names.size();
            }(),
            10000);
        int checked = 0;
        for (const Node& swatch : swatches)
            checked += probe->has(swatch, AccessibilityProbe::checked);
        QCOMPARE(checked, 1);
    }
};

QTEST_GUILESS_MAIN(TestRegionToolbarAccessibilityDesktop)
#include "tst_region_toolbar_accessibility_desktop.moc"
