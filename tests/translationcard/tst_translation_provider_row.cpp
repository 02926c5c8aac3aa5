// One engine's row in the translation settings: the summary of its set-up and
// readiness, its buttons by kind, the state of its connection test, and what its
// buttons do to the list model.
#include "TranslationSettingsTestSupport.h"
#include "shared/localization/Localization.h"
#include "translationcard/TranslationProviderRow.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <array>

using Configuration = TranslationProviderConfiguration;
using Kind = Configuration::Kind;
namespace T = TranslationConnectionTest;
Q_DECLARE_METATYPE(TranslationProviderConfiguration)

namespace {

const QString dot = QStringLiteral(" \u00B7 ");

Configuration chat(const QString& name, const QString& endpoint, const QString& model) {
    return Configuration::make(QStringLiteral("chat"), name, Kind::openAICompatible, endpoint, model, false);
}

Configuration deepL(const QString& name, bool free) {
    return Configuration::make(QStringLiteral("deepL"), name, Kind::deepL, {}, {}, free);
}

// The rows of a fixture's engines, as the page builds them.
struct Rows {
    explicit Rows(TranslationSettingsFixture& f) : model(f.modelServices()) {
        TranslationProviderRow::Facts facts{
            [&f](const QString& account) { return f.storedKeys.contains(account); },
            [&f] { return f.onDevice.engineInstalled; }};
        const int count = static_cast<int>(model.providers().size());
        for (int i = 0; i < count; ++i) {
            auto* row = new TranslationProviderRow(model.providers()[i], i, count, model, facts, &host);
            rows.append(row);
        }
        host.show();
    }
    QWidget host;
    TranslationProviderListModel model;
    QList<TranslationProviderRow*> rows;
};

} // namespace

class TestTranslationProviderRow : public QObject {
    Q_OBJECT
private slots:
    void summary_data();
    void summary();
    void buttonsByKind();
    void testingDisablesEveryTestButton();
    void verdictsShowTheirMarkAndLine_data();
    void verdictsShowTheirMarkAndLine();
    void editOpensADraftOfTheEngine();
    void removeDropsTheEngineAtOnce();
};

void TestTranslationProviderRow::summary_data() {
    QTest::addColumn<Configuration>("provider");
    QTest::addColumn<bool>("hasKey");
    QTest::addColumn<bool>("engineInstalled");
    QTest::addColumn<QString>("summary");
    const QString openAI = L(QStringLiteral("translate.kind.openai"));
    const QString needsKey = L(QStringLiteral("translate.provider.needsKey"));
    const QString incomplete = L(QStringLiteral("translate.provider.incomplete"));
    const QString https = QStringLiteral("https://api.example.com/v1");
    QTest::newRow("unnamed chat engine, ready: model and host")
        << chat(QString(), https, QStringLiteral("gpt-4o-mini")) << true << true
        << QStringLiteral("gpt-4o-mini") + dot + QStringLiteral("api.example.com");
    QTest::newRow("named chat engine starts with its kind")
        << chat(QStringLiteral("Work"), https, QStringLiteral("gpt-4o-mini")) << true << true
        << openAI + dot + QStringLiteral("gpt-4o-mini") + dot + QStringLiteral("api.example.com");
    QTest::newRow("named like its kind, the kind is not repeated")
        << chat(QStringLiteral("  ") + openAI, https, QStringLiteral("m")) << true << true
        << QStringLiteral("m") + dot + QStringLiteral("api.example.com");
    QTest::newRow("an endpoint without a scheme has no host")
        << chat(QString(), QStringLiteral("api.example.com/v1"), QStringLiteral("m")) << true << true
        << QStringLiteral("m");
    QTest::newRow("a model of spaces is left out, and the engine is incomplete")
        << chat(QString(), https, QStringLiteral("   ")) << true << true
        << QStringLiteral("api.example.com") + dot + incomplete;
    QTest::newRow("no key: needs a key, even when complete")
        << chat(QString(), https, QStringLiteral("m")) << false << true
        << QStringLiteral("m") + dot + QStringLiteral("api.example.com") + dot + needsKey;
    QTest::newRow("no key and incomplete: still needs a key")
        << chat(QString(), QString(), QString()) << false << true << needsKey;
    QTest::newRow("DeepL of its own name, free plan, key stored")
        << deepL(QStringLiteral("Translator"), true) << true << true
        << L(QStringLiteral("translate.kind.deepl")) + dot + QStringLiteral("API Free");
    QTest::newRow("unnamed DeepL, pro plan, no key")
        << deepL(QString(), false) << false << true << QStringLiteral("API Pro") + dot + needsKey;
    QTest::newRow("on-device engine, Apertium installed")
        << Configuration::onDevice() << false << true << QString();
    QTest::newRow("on-device engine without Apertium")
        << Configuration::onDevice() << false << false << incomplete;
}

void TestTranslationProviderRow::summary() {
    QFETCH(Configuration, provider);
    QFETCH(bool, hasKey);
    QFETCH(bool, engineInstalled);
    QFETCH(QString, summary);
    QCOMPARE(TranslationProviderRow::summary(provider, hasKey, engineInstalled), summary);
}

void TestTranslationProviderRow::buttonsByKind() {
    using F = TranslationSettingsFixture;
    F f({Configuration::onDevice(), F::cloud(TranslationProviderTemplate::deepL, "deepL")});
    Rows r(f);
    TranslationProviderRow* onDevice = r.rows[0];
    TranslationProviderRow* cloud = r.rows[1];
    QVERIFY(onDevice->grip()->isVisible());
    QVERIFY(onDevice->testButton()->isVisible());
    QVERIFY(!onDevice->editButton());
    QVERIFY(!onDevice->removeButton());
    QVERIFY(cloud->editButton()->isVisible());
    QVERIFY(cloud->removeButton()->isVisible());
    // The on-device engine, unnamed and ready, has no summary line.
    QVERIFY(!onDevice->summaryLabel()->isVisible());
    QCOMPARE(onDevice->nameLabel()->text(), L(QStringLiteral("translate.kind.apple")));
    // Only the head of the list is the default, and the badge follows a new head.
    QVERIFY(onDevice->defaultBadge()->isVisible());
    QVERIFY(!cloud->defaultBadge()->isVisible());
    onDevice->setIndex(1, 2);
    cloud->setIndex(0, 2);
    QVERIFY(!onDevice->defaultBadge()->isVisible());
    QVERIFY(cloud->defaultBadge()->isVisible());
}

void TestTranslationProviderRow::testingDisablesEveryTestButton() {
    using F = TranslationSettingsFixture;
    F f({Configuration::onDevice(), F::cloud(TranslationProviderTemplate::openAI, "openAI"),
         F::cloud(TranslationProviderTemplate::deepL, "deepL")});
    Rows r(f);
    r.rows[1]->testButton()->click();
    QCOMPARE(f.tests.size(), 1);
    QCOMPARE(f.tests[0].first, QStringLiteral("openAI"));
    for (TranslationProviderRow* row : r.rows) {
        QVERIFY(!row->testButton()->isEnabled());
        QCOMPARE(row->testingIndicator()->isVisible(), row == r.rows[1]);
        QVERIFY(!row->verdictMark()->isVisible());
    }
    f.tests[0].second(T::Failure{QStringLiteral("The service rejected the key.")});
    for (TranslationProviderRow* row : r.rows) {
        QVERIFY(row->testButton()->isEnabled());
        QVERIFY(!row->testingIndicator()->isVisible());
    }
    QVERIFY(r.rows[1]->verdictMark()->isVisible());
    QVERIFY(!r.rows[2]->verdictMark()->isVisible());
    // Testing again first clears the old outcome.
    r.rows[1]->testButton()->click();
    QVERIFY(!r.rows[1]->verdictMark()->isVisible());
    QVERIFY(!r.rows[1]->verdictLabel()->isVisible());
}

void TestTranslationProviderRow::verdictsShowTheirMarkAndLine_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("red");
    QTest::newRow("success") << 0 << "checkmark.circle.fill"
                             << QStringLiteral("English → Spanish") + dot +
                                    L(QStringLiteral("translate.test.seconds"), 0.4) + dot +
                                    QStringLiteral("Hola")
                             << false;
    QTest::newRow("pair missing") << 1 << "arrow.down.circle" << QStringLiteral("Install the pair first.")
                                  << false;
    QTest::newRow("failed") << 2 << "xmark.circle.fill" << QStringLiteral("The server could not be reached.")
                            << true;
}

void TestTranslationProviderRow::verdictsShowTheirMarkAndLine() {
    QFETCH(int, outcome);
    QFETCH(QString, symbol);
    QFETCH(QString, line);
    QFETCH(bool, red);
    TranslationSettingsFixture f({Configuration::onDevice()});
    Rows r(f);
    TranslationProviderRow* row = r.rows[0];
    QVERIFY(!row->verdictLabel()->isVisible());
    row->testButton()->click();
    const std::array<T::Outcome, 3> outcomes{
        T::Success{QStringLiteral("Hello"), QStringLiteral("Hola"), QStringLiteral("English → Spanish"),
                   QStringLiteral("Apertium"), 0.4},
        T::PackMissing{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("Install the pair first.")},
        T::Failure{QStringLiteral("The server could not be reached.")}};
    f.tests[0].second(outcomes[outcome]);
    QCOMPARE(row->verdictMark()->symbol(), symbol);
    QVERIFY(row->verdictLabel()->isVisible());
    QCOMPARE(row->verdictLabel()->text(), line);
    QCOMPARE(row->verdictLabel()->textFormat(), Qt::PlainText);
    const QColor ink = row->verdictLabel()->palette().color(QPalette::WindowText);
    QCOMPARE(ink.red() > 200 && ink.green() < 100, red);
}

void TestTranslationProviderRow::editOpensADraftOfTheEngine() {
    using F = TranslationSettingsFixture;
    F f({Configuration::onDevice(), F::cloud(TranslationProviderTemplate::openAI, "openAI"),
         F::cloud(TranslationProviderTemplate::deepL, "deepL")});
    f.storedKeys.insert(QStringLiteral("deepL"), QStringLiteral("secret"));
    Rows r(f);
    r.rows[1]->editButton()->click();
    QCOMPARE(r.model.editing(),
             std::optional(TranslationProviderDraft{r.model.providers()[1], QString(), false, false}));
    r.rows[2]->editButton()->click();
    QCOMPARE(r.model.editing(),
             std::optional(TranslationProviderDraft{r.model.providers()[2], QString(), true, false}));
    QCOMPARE(r.model.providers().size(), 3);
}

void TestTranslationProviderRow::removeDropsTheEngineAtOnce() {
    using F = TranslationSettingsFixture;
    F f({Configuration::onDevice(), F::cloud(TranslationProviderTemplate::openAI, "openAI")});
    Rows r(f);
    r.rows[1]->removeButton()->click();
    QCOMPARE(f.deletedKeys, QStringList{"openAI"});
    QCOMPARE(r.model.providers(), QList<Configuration>{Configuration::onDevice()});
}

QTEST_MAIN(TestTranslationProviderRow)
#include "tst_translation_provider_row.moc"
