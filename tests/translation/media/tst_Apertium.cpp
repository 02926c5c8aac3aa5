// English to Spanish through the translation service and the on-device engine, with
// Apertium and the apertium-eng-spa pair installed (scripts/packages/translation.list).
#include "../TranslationFakes.h"
#include "platform/NotificationCenter.h"
#include "platform/OnDeviceTranslation.h"
#include "platform/Platform.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/linux/ApertiumTranslation.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/OnDeviceTranslationPacks.h"
#include "translation/OnDeviceTranslator.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationService.h"

#include <QTest>

using Outcome = TranslationService::Outcome;

namespace {

// Counts the calls that reach the on-device engine.
class CountingEngine final : public TranslationProviding {
public:
    using TranslationProviding::translate;
    explicit CountingEngine(std::shared_ptr<TranslationProviding> inner) : inner_(std::move(inner)) {}
    int calls = 0;
    QString id() const override { return inner_->id(); }
    QString displayName() const override { return inner_->displayName(); }
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, const TranslationContext& context, Completion done) override {
        ++calls;
        inner_->translate(requests, source, target, context, std::move(done));
    }

private:
    std::shared_ptr<TranslationProviding> inner_;
};

TranslationError errorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& e) {
        return e;
    } catch (...) {
    }
    return TranslationError::provider("not a TranslationError");
}

} // namespace

class TestTranslationApertium : public QObject {
    Q_OBJECT

    OnDeviceTranslationHost host;
    std::unique_ptr<ScopedEnvironment> environment;
    std::shared_ptr<CountingEngine> engine;

    std::optional<AsyncResult<Outcome>> run(TranslationService& service,
                                            const QList<TranslationRequest>& requests,
                                            TranslationService::Options options = {}) {
        std::optional<AsyncResult<Outcome>> result;
        service.translate(requests, options, [&](AsyncResult<Outcome> r) { result = std::move(r); });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
            return std::nullopt;
        return result;
    }

private slots:
    void initTestCase() {
        if (Platform::onDeviceTranslation().status("en", "es") != OnDeviceTranslation::PairStatus::installed)
            QFAIL("apertium-eng-spa is not installed: run scripts/install-deps");
        environment = std::make_unique<ScopedEnvironment>();
        engine = std::make_shared<CountingEngine>(std::make_shared<OnDeviceTranslator>(true, host));
        (*environment)->engineToUse = engine;
        (*environment)->target = "es";
    }
    void cleanupTestCase() { environment.reset(); }

    void translatesEnglishToSpanishWithCache() {
        TranslationService service(**environment);
        TranslationService::Options options;
        options.run = TranslationDiagnostics::begin("test", **environment);
        const QList<TranslationRequest> requests{{"a", "The cat is black."},
                                                 {"b", "   "},
                                                 {"c", "I like [red] houses and $5 books / 2."},
                                                 {"d", "Hello world.\nThe house is big."}};
        const auto result = run(service, requests, options);
        QVERIFY(result);
        QVERIFY2(result->hasValue(), qPrintable(describeError(result->error())));
        const Outcome& outcome = result->value();
        QCOMPARE(outcome.pair, (TranslationLanguagePair{QString("en"), "es"}));
        QCOMPARE(outcome.providerID, QStringLiteral("apple"));
        QCOMPARE(outcome.results.size(), 3);
        QVERIFY2(outcome.results[0].targetText.contains("gato"), qPrintable(outcome.results[0].targetText));
        QVERIFY2(outcome.results[1].targetText.contains("[") && outcome.results[1].targetText.contains("$5"),
                 qPrintable(outcome.results[1].targetText));
        QVERIFY2(outcome.results[2].targetText.contains("Hola") &&
                     outcome.results[2].targetText.contains('\n'),
                 qPrintable(outcome.results[2].targetText));
        QCOMPARE(outcome.results[2].sourceLanguage, std::optional<QString>("en"));
        QCOMPARE(engine->calls, 1);

        // The same texts again are answered from the cache.
        const auto repeat = run(service, requests);
        QVERIFY(repeat && repeat->hasValue());
        QCOMPARE(repeat->value().results, outcome.results);
        QCOMPARE(engine->calls, 1);

        // A new text goes to the same warm session.
        const int generation = host.generation();
        const auto more = run(service, {{"e", "The dog runs quickly."}});
        QVERIFY(more && more->hasValue());
        QCOMPARE(engine->calls, 2);
        QCOMPARE(host.generation(), generation);
    }

    // A dropped subject pronoun leaves Apertium's blank before the verb; no line of the
    // translation starts with a blank its source line lacks.
    void linesStartAsTheirSourceLinesDo() {
        TranslationService service(**environment);
        const QString source = "It is late.\nWe will meet at the canal at nine.\n  We will go.";
        const auto result = run(service, {{"0", source}});
        QVERIFY(result);
        QVERIFY2(result->hasValue(), qPrintable(describeError(result->error())));
        const QString translation = result->value().results.value(0).targetText;
        const QStringList lines = translation.split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[1].contains("nueve"), qPrintable(translation));
        const QStringList indents{"", "", "  "};
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(indents[i]) && !lines[i].at(indents[i].size()).isSpace(),
                     qPrintable(translation));
    }

    void pairsWithoutPackages() {
        using Status = OnDeviceTranslationPacks::Status;
        QCOMPARE(OnDeviceTranslationPacks::status("en", "es"), Status::installed);
        QCOMPARE(OnDeviceTranslationPacks::status("en", "ja"), Status::unsupported);
        ApertiumTranslation apertium;
        if (!apertium.installedMode("en", "ca"))
            QCOMPARE(OnDeviceTranslationPacks::status("en", "ca"), Status::downloadable);

        TranslationService service(**environment);
        TranslationService::Options options;
        options.target = "ja";
        const auto unsupported = run(service, {{"0", "The weather is nice today."}}, options);
        QVERIFY(unsupported && !unsupported->hasValue());
        QCOMPARE(errorOf(unsupported->error()), TranslationError::unsupportedPair(QString("en"), "ja"));
    }

    // The card's suggestions over the pairs installed here (English-Spanish in both
    // directions, scripts/packages/translation.list): only targets the engine reaches,
    // installed pairs before those Debian packages but this machine lacks.
    void suggestionsFollowTheInstalledPairs_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English text") << QStringList{"en-US"} << "en" << QStringList{"es"};
        QTest::newRow("English text, German preferred")
            << QStringList{"de-DE", "en-US"} << "en" << QStringList{"es"};
        QTest::newRow("Spanish text") << QStringList{"es-ES"} << "es" << QStringList{"en", "fr", "it", "pt"};
        QTest::newRow("Japanese text") << QStringList{"ja-JP"} << "ja" << QStringList{};
    }
    void suggestionsFollowTheInstalledPairs() {
        QFETCH(QStringList, preferred);
        QFETCH(QString, detected);
        QFETCH(QStringList, expected);
        ApertiumTranslation apertium;
        if (detected == QLatin1String("es"))
            for (const char* other : {"spa-fra", "es-fr", "spa-ita", "es-it", "spa-por", "es-pt"})
                if (apertium.folderOfMode(QString::fromLatin1(other)))
                    QSKIP("more Spanish pairs are installed than the project installs");
        InMemoryPreferencesStore defaults;
        FixedSystemLocale locale(preferred);
        NotificationCenter center;
        TranslationPreferences preferences({defaults, locale, center, nullptr, {}});
        ConfiguredTranslationAvailability availability(
            {preferences, apertium, host, [](const QString&) { return false; }, {}, {}});
        const TranslationProviderConfiguration onDevice = TranslationProviderConfiguration::onDevice();
        const QStringList suggested = preferences.suggestedTargets(detected, 4, [&](const QString& target) {
            return availability.reach(onDevice, detected, target);
        });
        QCOMPARE(suggested, expected);
        // Each one the card offers translates, at once or after installing its pair.
        for (const QString& target : suggested)
            QVERIFY(OnDeviceTranslationPacks::status(detected, target, &apertium) !=
                    OnDeviceTranslationPacks::Status::unsupported);
    }

    void sourceNeeded() {
        OnDeviceTranslator provider(false, host);
        std::optional<AsyncResult<TranslationProviding::Results>> result;
        provider.translate({{"0", "12345"}}, std::nullopt, "es", TranslationContext{},
                           [&](auto r) { result = std::move(r); });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QCOMPARE(errorOf(result->error()), TranslationError::languageUndetermined());
    }
};

QTEST_GUILESS_MAIN(TestTranslationApertium)
#include "tst_Apertium.moc"
