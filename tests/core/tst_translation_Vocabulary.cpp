#include "core/translation/TranslationError.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "core/translation/TranslationProviding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Config = TranslationProviderConfiguration;
using Kind = Config::Kind;

namespace {

Config cloud(const QString& id, Kind kind = Kind::openAICompatible, const QString& name = {}) {
    return Config::make(id, name, kind, "https://example.test/v1", "m", false);
}

QStringList ids(const QList<Config>& list) {
    QStringList result;
    for (const auto& entry : list)
        result.append(entry.id);
    return result;
}

// An engine with only the plain call: the partial variant falls back to it.
class PlainEngine : public TranslationProviding {
public:
    QString id() const override { return "plain"; }
    QString displayName() const override { return "Plain"; }
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, const TranslationContext&, Completion done) override {
        Results results;
        for (const auto& request : requests)
            results.append({request.id, request.text, request.text.toUpper(), source, target});
        done(AsyncResult<Results>::success(results));
    }
};

} // namespace

class TestTranslationVocabulary : public QObject {
    Q_OBJECT
private slots:
    void errorEquality() {
        using E = TranslationError;
        QVERIFY(E::network("x") == E::network("x"));
        QVERIFY(!(E::network("x") == E::network("y")));
        QVERIFY(!(E::network("x") == E::provider("x")));
        QVERIFY(!(E::languagePackMissing(std::nullopt, "de") == E::languagePackMissing(QString("en"), "de")));
        QVERIFY(E::languagePackMissing(std::nullopt, "de") == E::languagePackMissing(std::nullopt, "de"));
        QVERIFY(!(E::languagePackMissing(QString("en"), "de") == E::unsupportedPair(QString("en"), "de")));
        QVERIFY(E::targetUndecided("de") == E::targetUndecided("de"));
        QVERIFY(E::cancelled() == E::cancelled());
    }

    void transience() {
        using E = TranslationError;
        QVERIFY(E::network("").isTransient());
        QVERIFY(E::cancelled().isTransient());
        for (const auto& error :
             {E::provider("x"), E::unavailable(), E::languageUndetermined(), E::nothingToTranslate(),
              E::missingCredentials(), E::targetUndecided("de"), E::unsupportedPair(std::nullopt, "de"),
              E::languagePackMissing(std::nullopt, "de")})
            QVERIFY2(!error.isTransient(), error.what());
        QCOMPARE(describeError(std::make_exception_ptr(E::provider("boom"))),
                 QStringLiteral("provider(\"boom\")"));
        QCOMPARE(describeError(std::make_exception_ptr(std::runtime_error("disk"))), QStringLiteral("disk"));
    }

    void resultEqualityAndHash() {
        const TranslationResult withSource{"1", "a", "b", QString("en"), "de"};
        TranslationResult withoutSource = withSource;
        withoutSource.sourceLanguage.reset();
        QVERIFY(withSource != withoutSource);
        QVERIFY(qHash(withSource) != qHash(withoutSource));
        QCOMPARE(qHash(withSource), qHash(TranslationResult{"1", "a", "b", QString("en"), "de"}));
        const TranslationResult fresh;
        QVERIFY(!fresh.sourceLanguage);
    }

    void defaultPartialVariantUsesPlainCall() {
        PlainEngine engine;
        bool partialCalled = false;
        std::optional<AsyncResult<TranslationProviding::Results>> outcome;
        TranslationProviding& asProtocol = engine;
        asProtocol.translate(
            {{"0", "hi"}}, std::nullopt, "de", [&](const QString&) { partialCalled = true; },
            TranslationContext{}, [&](auto result) { outcome = result; });
        QVERIFY(outcome && outcome->hasValue());
        QCOMPARE(outcome->value(), (TranslationProviding::Results{{"0", "hi", "HI", std::nullopt, "de"}}));
        QVERIFY(!partialCalled);
    }

    void kinds() {
        QCOMPARE(allCases<Kind>(),
                 (QList<Kind>{Kind::onDevice, Kind::openAICompatible, Kind::anthropic, Kind::deepL}));
        QCOMPARE(toRawValue(Kind::deepL), QStringLiteral("deepL"));
        QVERIFY(!fromRawValue<Kind>("apple"));
        QVERIFY(!Config::needsKey(Kind::onDevice));
        QVERIFY(Config::needsKey(Kind::deepL));
        QVERIFY(Config::needsEndpointAndModel(Kind::anthropic));
        QVERIFY(!Config::needsEndpointAndModel(Kind::deepL));
        QCOMPARE(Config::titleKey(Kind::openAICompatible), QStringLiteral("translate.kind.openai"));
    }

    void derivedValues() {
        Config spaces = cloud("x");
        spaces.model = "   ";
        QVERIFY(!spaces.isComplete());
        QVERIFY(Config::make("d", "", Kind::deepL, "", "", true).isComplete());
        QVERIFY(Config::onDevice().isComplete());
        const auto localized = [](const QString& key) { return "<" + key + ">"; };
        QCOMPARE(cloud("x", Kind::openAICompatible, "  Mine  ").displayName(localized),
                 QStringLiteral("Mine"));
        QCOMPARE(cloud("x", Kind::anthropic).displayName(localized),
                 QStringLiteral("<translate.kind.anthropic>"));
        QCOMPARE(cloud("x").keychainAccount, QStringLiteral("x"));
        QCOMPARE(Config::make("x", "", Kind::deepL, "", "", true, QString("acct")).keychainAccount,
                 QStringLiteral("acct"));
    }

    void jsonRoundTrip() {
        const QJsonObject onDevice = Config::onDevice().toJson();
        QCOMPARE(onDevice.value("deepLUsesFreeAPI"), QJsonValue(true));
        QCOMPARE(onDevice.value("keychainAccount"), QJsonValue("apple"));
        QCOMPARE(onDevice.value("kind"), QJsonValue("appleOnDevice"));
        const QList<Config> list{Config::onDevice(), cloud("a", Kind::anthropic, "Claude"),
                                 Config::make("d", "", Kind::deepL, "", "", false, QString("k"))};
        const QByteArray encoded = QJsonDocument(Config::toJsonArray(list)).toJson();
        QCOMPARE(Config::fromJsonArray(QJsonDocument::fromJson(encoded).array()), std::optional(list));
        QVERIFY(Config::toJsonArray(list).at(1).toObject().keys().size() == 7);
    }

    void jsonRejections_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        const QByteArray good = R"({"id":"x","name":"","kind":"deepL","endpoint":"","model":"",)"
                                R"("deepLUsesFreeAPI":true,"keychainAccount":"x","extra":1})";
        QTest::newRow("extra keys ignored") << good << true;
        QTest::newRow("unknown kind") << QByteArray(good).replace("deepL\"", "apple\"") << false;
        QTest::newRow("missing key") << QByteArray(good).replace(R"("model":"",)", "") << false;
        QTest::newRow("wrong type") << QByteArray(good).replace("true", "\"yes\"") << false;
    }
    void jsonRejections() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const QJsonValue value = QJsonDocument::fromJson(json).object();
        QCOMPARE(Config::fromJson(value).has_value(), decodes);
        QJsonArray array{Config::onDevice().toJson(), value};
        QCOMPARE(Config::fromJsonArray(array).has_value(), decodes);
    }

    void templates() {
        using T = TranslationProviderTemplate;
        QCOMPARE(allCases<T>().size(), 5);
        const Config openAI = TranslationProviderTemplates::configuration(T::openAI, "openAI-2");
        QCOMPARE(openAI, Config::make("openAI-2", "OpenAI", Kind::openAICompatible,
                                      "https://api.openai.com/v1", "gpt-4o-mini", true));
        const Config claude = TranslationProviderTemplates::configuration(T::claude, "c");
        QCOMPARE(claude.kind, Kind::anthropic);
        QCOMPARE(claude.model, QStringLiteral("claude-haiku-4-5-20251001"));
        QVERIFY(claude.endpoint.startsWith("https://") && claude.endpoint.endsWith("/v1"));
        QCOMPARE(TranslationProviderTemplates::configuration(T::deepSeek, "s").model,
                 QStringLiteral("deepseek-chat"));
        const Config deepL = TranslationProviderTemplates::configuration(T::deepL, "d");
        QVERIFY(deepL.endpoint.isEmpty() && deepL.model.isEmpty() && deepL.deepLUsesFreeAPI);
        QCOMPARE(TranslationProviderTemplates::displayName(T::customOpenAICompatible), QString());
        QCOMPARE(TranslationProviderTemplates::titleKey(T::customOpenAICompatible),
                 std::optional<QString>("translate.provider.custom"));
        QVERIFY(!TranslationProviderTemplates::titleKey(T::openAI));

        const QList<Config> existing{cloud("openAI"), cloud("openAI-2"), cloud("claude-3")};
        QCOMPARE(TranslationProviderList::freshID(T::openAI, existing), QStringLiteral("openAI-3"));
        QCOMPARE(TranslationProviderList::freshID(T::claude, existing), QStringLiteral("claude"));
    }

    void cardLayout() {
        using L = TranslationCardLayout;
        QCOMPARE(TranslationCardLayouts::toggled(L::vertical), L::horizontal);
        QCOMPARE(TranslationCardLayouts::switchSymbol(L::vertical), QStringLiteral("rectangle.split.2x1"));
        QCOMPARE(TranslationCardLayouts::switchTooltipKey(L::horizontal),
                 QStringLiteral("translate.card.layout.vertical"));
        QVERIFY(!fromRawValue<L>("diagonal"));
    }

    void listNormalized() {
        QCOMPARE(TranslationProviderList::normalized({}), QList<Config>{Config::onDevice()});
        Config onDevice = Config::make("mine", "My device", Kind::onDevice, "", "", false);
        const Config a = cloud("A");
        const Config b = cloud("A", Kind::deepL);
        QCOMPARE(TranslationProviderList::normalized({a, onDevice, b}),
                 (QList<Config>{a, Config::onDevice()}));
        QCOMPARE(TranslationProviderList::normalized({cloud("apple")}), QList<Config>{Config::onDevice()});
        QCOMPARE(TranslationProviderList::normalized({a, cloud("B")}),
                 (QList<Config>{Config::onDevice(), a, cloud("B")}));
    }

    void listRules() {
        const QList<Config> abc{cloud("A"), cloud("B"), cloud("C")};
        QCOMPARE(ids(TranslationProviderList::moved(abc, 0, 5)), (QStringList{"B", "C", "A"}));
        QCOMPARE(ids(TranslationProviderList::moved(abc, 2, -3)), (QStringList{"C", "A", "B"}));
        QCOMPARE(ids(TranslationProviderList::moved(abc, 3, 0)), (QStringList{"A", "B", "C"}));
        QCOMPARE(ids(TranslationProviderList::applyingLegacyDefault(abc, QString("C"))),
                 (QStringList{"C", "A", "B"}));
        QCOMPARE(ids(TranslationProviderList::applyingLegacyDefault(abc, QString("Z"))),
                 (QStringList{"A", "B", "C"}));
        QCOMPARE(ids(TranslationProviderList::applyingLegacyDefault(abc, std::nullopt)),
                 (QStringList{"A", "B", "C"}));
        QCOMPARE(TranslationProviderList::resolve(QString("B"), abc).id, QStringLiteral("B"));
        QCOMPARE(TranslationProviderList::resolve(QString("Z"), abc).id, QStringLiteral("A"));
        QCOMPARE(TranslationProviderList::resolve(std::nullopt, {}), Config::onDevice());
    }
};

QTEST_GUILESS_MAIN(TestTranslationVocabulary)
#include "tst_translation_Vocabulary.moc"
