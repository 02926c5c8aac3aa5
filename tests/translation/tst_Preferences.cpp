#include "platform/NotificationCenter.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using Configuration = TranslationProviderConfiguration;
using List = QList<TranslationProviderConfiguration>;
Q_DECLARE_METATYPE(List)

namespace {

// Preferences over a store in memory, counting what they post.
struct Fixture {
    explicit Fixture(QVariantMap stored = {}, QStringList languages = {"en-US"},
                     TranslationHistoryStore* history = nullptr)
        : defaults(stored), locale(std::move(languages)),
          preferences({defaults, locale, center, history, [] { return QStringLiteral("en"); }}) {
        center.observe(TranslationPreferences::didChange, &context, [this](const QVariant&) { ++posts; });
    }
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale;
    NotificationCenter center;
    QObject context;
    TranslationPreferences preferences;
    int posts = 0;
};

QByteArray json(const List& list) {
    return QJsonDocument(Configuration::toJsonArray(list)).toJson();
}

Configuration deepL(bool free = true) {
    return Configuration::make("deepl", "DeepL", Configuration::Kind::deepL, {}, {}, free,
                               QStringLiteral("deepl"));
}
Configuration openAI(const QString& id = "openAI") {
    return TranslationProviderTemplates::configuration(TranslationProviderTemplate::openAI, id);
}

struct ProductOverride {
    explicit ProductOverride(const BuildTarget& target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ProductOverride() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

} // namespace

class TestTranslationPreferences : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreListsTheOnDeviceEngine_data() {
        QTest::addColumn<bool>("tovra");
        QTest::newRow("brenza") << false;
        QTest::newRow("tovra") << true;
    }
    void emptyStoreListsTheOnDeviceEngine() {
        QFETCH(bool, tovra);
        ProductOverride product(tovra ? BuildTarget::tovraDirect : BuildTarget::brenzaDirect);
        Fixture f;
        QCOMPARE(f.preferences.providers(), List{Configuration::onDevice()});
        QCOMPARE(f.defaults.boolForKey(TranslationPreferences::orderMigratedKey), true);
        QVERIFY(!f.defaults.storedObjectForKey(TranslationPreferences::providersKey));
        QCOMPARE(f.preferences.selectedProviderID(), Configuration::onDeviceID);
        QCOMPARE(f.posts, 0);
    }

    void legacyEngineSettings_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<List>("tovraList");

        const auto deepSeekDefaults =
            TranslationProviderTemplates::configuration(TranslationProviderTemplate::deepSeek, "deepSeek");
        QTest::newRow("deepL without a free flag")
            << QVariantMap{{"translation.engine", "deepL"}} << List{Configuration::onDevice(), deepL(true)};
        QTest::newRow("deepL paid") << QVariantMap{{"translation.engine", "deepL"},
                                                   {"translation.deepl.free", false}}
                                    << List{Configuration::onDevice(), deepL(false)};
        Configuration deepSeek = Configuration::make(
            "deepSeek", "DeepSeek", Configuration::Kind::openAICompatible, deepSeekDefaults.endpoint,
            "deepseek-chat", true, QStringLiteral("openai-compatible.deepSeek"));
        QTest::newRow("deepSeek preset, blank endpoint and model")
            << QVariantMap{{"translation.engine", "openAICompatible"},
                           {"translation.cloud.preset", "deepSeek"},
                           {"translation.cloud.endpoint", ""},
                           {"translation.cloud.model", ""}}
            << List{Configuration::onDevice(), deepSeek};
        Configuration other = openAI();
        other.keychainAccount = "openai-compatible.groq";
        other.endpoint = "https://example.test/v1";
        other.model = "llama";
        QTest::newRow("other preset keeps its text in the account")
            << QVariantMap{{"translation.engine", "openAICompatible"},
                           {"translation.cloud.preset", "groq"},
                           {"translation.cloud.endpoint", "https://example.test/v1"},
                           {"translation.cloud.model", "llama"}}
            << List{Configuration::onDevice(), other};
        Configuration noPreset = openAI();
        noPreset.keychainAccount = "openai-compatible.openAI";
        QTest::newRow("no preset") << QVariantMap{{"translation.engine", "openAICompatible"}}
                                   << List{Configuration::onDevice(), noPreset};
        QTest::newRow("on-device engine")
            << QVariantMap{{"translation.engine", "apple"}} << List{Configuration::onDevice()};
        QTest::newRow("unknown engine")
            << QVariantMap{{"translation.engine", "bing"}} << List{Configuration::onDevice()};
        QTest::newRow("undecodable list falls back")
            << QVariantMap{{"translation.engine", "deepL"},
                           {"translation.providers", QByteArray("{not json")}}
            << List{Configuration::onDevice(), deepL(true)};
    }
    void legacyEngineSettings() {
        QFETCH(QVariantMap, stored);
        QFETCH(List, tovraList);
        {
            ProductOverride product(BuildTarget::tovraDirect);
            Fixture f(stored);
            QCOMPARE(f.preferences.providers(), tovraList);
            // Nothing is written and the legacy keys stay.
            QCOMPARE(f.defaults.storedObjectForKey("translation.providers"),
                     stored.contains("translation.providers") ? std::optional(stored["translation.providers"])
                                                              : std::nullopt);
            QCOMPARE(f.defaults.storedObjectForKey("translation.engine"),
                     std::optional(stored["translation.engine"]));
        }
        ProductOverride product(BuildTarget::brenzaDirect);
        Fixture f(stored);
        QCOMPARE(f.preferences.providers(), List{Configuration::onDevice()});
    }

    void aBadRecordCostsOnlyItself() {
        ProductOverride product(BuildTarget::tovraDirect);
        QJsonArray records = Configuration::toJsonArray({deepL(), openAI()});
        QJsonObject broken = openAI("second").toJson();
        broken.remove("model");
        records.insert(1, broken);
        records.append(42);
        Fixture f({{"translation.providers", QJsonDocument(records).toJson()},
                   {"translation.providerOrder.migrated", true}});
        QCOMPARE(f.preferences.providers(), (List{Configuration::onDevice(), deepL(), openAI()}));
        // Saving what was read keeps every readable engine.
        f.preferences.moveProvider(2, 1);
        QCOMPARE(f.preferences.providers(), (List{Configuration::onDevice(), openAI(), deepL()}));
    }

    void legacySelectionMovesToTheFrontOnce() {
        ProductOverride product(BuildTarget::tovraDirect);
        const List stored{Configuration::onDevice(), deepL(), openAI()};
        Fixture f({{"translation.providers", json(stored)}, {"translation.selectedProvider", "openAI"}});
        const List reordered{openAI(), Configuration::onDevice(), deepL()};
        QCOMPARE(f.preferences.providers(), reordered);
        QVERIFY(!f.defaults.storedObjectForKey("translation.selectedProvider"));
        QCOMPARE(Configuration::fromJsonArray(
                     QJsonDocument::fromJson(f.defaults.dataForKey("translation.providers").value()).array()),
                 std::optional(reordered));
        // Set anew later, in this process or the next: no second migration.
        f.defaults.setString("translation.selectedProvider", "deepl");
        QCOMPARE(f.preferences.providers(), reordered);
        TranslationPreferences next({f.defaults, f.locale, f.center, nullptr, {}});
        QCOMPARE(next.providers(), reordered);
        QCOMPARE(f.posts, 0);
    }

    void savingNormalizesAndPosts() {
        ProductOverride product(BuildTarget::tovraDirect);
        Fixture f;
        f.preferences.setProviders({deepL(), deepL(), openAI()});
        QCOMPARE(f.posts, 1);
        QCOMPARE(f.preferences.providers(), (List{Configuration::onDevice(), deepL(), openAI()}));
        QCOMPARE(f.preferences.provider("openAI"), std::optional(openAI()));
        QCOMPARE(f.preferences.provider("OpenAI"), std::nullopt);
    }

    void languages() {
        Fixture f({{"translation.secondaryLanguage", "ask"}}, {"de-DE", "en-US"});
        QCOMPARE(f.preferences.targetLanguage(), QStringLiteral("de"));
        QCOMPARE(f.preferences.secondaryLanguage(), std::nullopt);
        f.defaults.setString("translation.secondaryLanguage", "");
        QCOMPARE(f.preferences.secondaryLanguage(), std::optional<QString>("en"));
        f.preferences.setTargetLanguage("pt_BR");
        QCOMPARE(f.defaults.stringForKey("translation.targetLanguage"), std::optional<QString>("pt"));
        f.preferences.setSecondaryLanguage(std::nullopt);
        QCOMPARE(f.defaults.stringForKey("translation.secondaryLanguage"), std::optional<QString>("ask"));
        f.preferences.setSecondaryLanguage("zh_Hant_TW");
        QCOMPARE(f.preferences.secondaryLanguage(), std::optional<QString>("zh-Hant"));
        QCOMPARE(f.posts, 3);
    }

    void makingADefaultTargetHidesTheHint() {
        Fixture f({{"translation.targetLanguage", "en"}, {"translation.secondaryLanguage", "de"}});
        QVERIFY(f.preferences.showsLanguageHint());
        f.preferences.makeDefaultTarget("de-AT");
        QCOMPARE(f.preferences.targetLanguage(), QStringLiteral("de"));
        QCOMPARE(f.preferences.secondaryLanguage(), std::optional<QString>("en"));
        QVERIFY(!f.preferences.showsLanguageHint());
        QCOMPARE(f.posts, 1);
    }

    void hintIsShownThreeTimes() {
        Fixture f;
        for (int shown = 0; shown < 3; ++shown) {
            QVERIFY(f.preferences.showsLanguageHint());
            f.preferences.languageHintWasShown();
        }
        QVERIFY(!f.preferences.showsLanguageHint());
        QCOMPARE(f.posts, 0);
    }

    void historyRetention_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("days");
        QTest::newRow("unset") << QVariant() << 30;
        QTest::newRow("7") << QVariant(7) << 7;
        QTest::newRow("forever") << QVariant(0) << 0;
        QTest::newRow("365") << QVariant(365) << 365;
        QTest::newRow("14") << QVariant(14) << 30;
        QTest::newRow("negative") << QVariant(-7) << 30;
        QTest::newRow("text") << QVariant("7") << 30;
    }
    void historyRetention() {
        QFETCH(QVariant, stored);
        QFETCH(int, days);
        Fixture f(stored.isValid() ? QVariantMap{{"translation.history.days", stored}} : QVariantMap{});
        QCOMPARE(f.preferences.historyDays(), days);
    }

    void anUnknownRetentionPrunesByTheValueReadBack() {
        TranslationDiagnostics::setEchoForTesting([](const QString&) {});
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TranslationHistoryStore history(dir.path() + "/history.jsonl", [now] { return now; });
        auto entry = [&](const QString& id, int daysAgo) {
            return TranslationHistoryEntry{id,   "source",   "translation " + id,   "en",
                                           "es", "Apertium", now.addDays(-daysAgo), false};
        };
        history.record(entry("old", 40));
        history.record(entry("twenty", 20));
        history.record(entry("new", 1));
        Fixture f({}, {"en-US"}, &history);
        QVERIFY(f.preferences.historyEnabled());
        f.preferences.setHistoryDays(14);
        QCOMPARE(f.defaults.integerForKey("translation.history.days"), 14);
        QCOMPARE(f.preferences.historyDays(), 30);
        QCOMPARE(history.entries(0).size(), 2);
        f.preferences.setHistoryDays(7);
        QCOMPARE(history.entries(0).size(), 1);
        f.preferences.setHistoryEnabled(false);
        QVERIFY(!f.preferences.historyEnabled());
        QCOMPARE(f.posts, 3);
        TranslationDiagnostics::setEchoForTesting(nullptr);
    }

    void cardValues_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<std::optional<QSizeF>>("size");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("unset") << QVariantMap{} << std::optional<QSizeF>() << 13.0;
        QTest::newRow("narrow card, small font") << QVariantMap{{"translation.card.width", 199.0},
                                                                {"translation.card.height", 500.0},
                                                                {"translation.card.fontSize", 8.4}}
                                                 << std::optional<QSizeF>() << 9.0;
        QTest::newRow("low card, half point") << QVariantMap{{"translation.card.width", 400.0},
                                                             {"translation.card.height", 119.5},
                                                             {"translation.card.fontSize", 12.5}}
                                              << std::optional<QSizeF>() << 13.0;
        QTest::newRow("smallest card, zero font") << QVariantMap{{"translation.card.width", 200},
                                                                 {"translation.card.height", 120.0},
                                                                 {"translation.card.fontSize", 0.0}}
                                                  << std::optional<QSizeF>(QSizeF(200, 120)) << 13.0;
        QTest::newRow("large font") << QVariantMap{{"translation.card.fontSize", 31.0}}
                                    << std::optional<QSizeF>() << 30.0;
        QTest::newRow("negative font")
            << QVariantMap{{"translation.card.fontSize", -4.0}} << std::optional<QSizeF>() << 13.0;
    }
    void cardValues() {
        QFETCH(QVariantMap, stored);
        QFETCH(std::optional<QSizeF>, size);
        QFETCH(double, fontSize);
        Fixture f(stored);
        QCOMPARE(f.preferences.cardSize(), size);
        QCOMPARE(f.preferences.cardFontSize(), fontSize);
    }

    void cardWrites() {
        Fixture f;
        f.preferences.setCardFontSize(40);
        QCOMPARE(f.defaults.doubleForKey("translation.card.fontSize"), 30.0);
        f.preferences.setCardSize(QSizeF(150, 90));
        QCOMPARE(f.defaults.doubleForKey("translation.card.width"), 150.0);
        f.preferences.setCardSize(std::nullopt);
        QVERIFY(!f.defaults.storedObjectForKey("translation.card.width"));
        QVERIFY(!f.defaults.storedObjectForKey("translation.card.height"));
        QCOMPARE(f.posts, 0);
        f.defaults.setString("translation.card.layout", "Horizontal");
        QCOMPARE(f.preferences.cardLayout(), TranslationCardLayout::vertical);
        f.preferences.setCardLayout(TranslationCardLayout::horizontal);
        QCOMPARE(f.preferences.cardLayout(), TranslationCardLayout::horizontal);
        QCOMPARE(f.posts, 1);
    }

    void suggestedTargets_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("excluding");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English and German")
            << QStringList{"en-US", "de-DE"} << "en" << 3 << QStringList{"de", "zh-Hans", "zh-Hant"};
        QTest::newRow("excluding one Chinese script")
            << QStringList{"en-US", "de-DE"} << "zh-Hans" << 3 << QStringList{"en", "de", "zh-Hant"};
        QTest::newRow("Taiwan first") << QStringList{"zh-TW"} << "fr" << 2 << QStringList{"zh-Hant", "en"};
        QTest::newRow("none asked") << QStringList{"ja"} << "en" << 0 << QStringList{};
    }
    void suggestedTargets() {
        QFETCH(QStringList, preferred);
        QFETCH(QString, excluding);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        Fixture f({}, preferred);
        QCOMPARE(f.preferences.suggestedTargets(excluding, limit), expected);
    }

    // With the engine's reach: what it translates into now, then what needs its language
    // data, never what it cannot reach, each group in the order of preference.
    void suggestedTargetsTheEngineReaches_data() {
        QTest::addColumn<QStringList>("now");
        QTest::addColumn<QStringList>("afterInstall");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one installed pair") << QStringList{"es"} << QStringList{} << QStringList{"es"};
        QTest::newRow("installed before installable")
            << QStringList{"es"} << QStringList{"fr", "de"} << QStringList{"es", "de", "fr"};
        QTest::newRow("the limit keeps the reachable ones")
            << QStringList{"uk", "pl", "nl", "tr", "vi"} << QStringList{"de"}
            << QStringList{"vi", "tr", "nl", "pl"};
        QTest::newRow("nothing reachable") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("a cloud engine reaches every language")
            << TranslationPreferences::offeredLanguages << QStringList{}
            << QStringList{"de", "zh-Hans", "zh-Hant", "ja"};
    }
    void suggestedTargetsTheEngineReaches() {
        QFETCH(QStringList, now);
        QFETCH(QStringList, afterInstall);
        QFETCH(QStringList, expected);
        Fixture f({}, {"en-US", "de-DE"});
        QStringList asked;
        const auto reach = [&](const QString& target) {
            asked.append(target);
            if (now.contains(target))
                return TranslationTargetReach::now;
            return afterInstall.contains(target) ? TranslationTargetReach::afterInstall
                                                 : TranslationTargetReach::never;
        };
        QCOMPARE(f.preferences.suggestedTargets("en", 4, reach), expected);
        QVERIFY(!asked.contains("en"));
    }

    // The target of a text that names none: the system's language while the engine
    // reaches it from the text's language, else the first suggestion; a stored target,
    // the text's own language (the secondary then decides) or no suggestion keeps it.
    void targetForATextTheEngineReaches_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<std::optional<QString>>("source");
        QTest::addColumn<QStringList>("reachable");
        QTest::addColumn<QString>("expected");
        const QVariantMap none;
        const std::optional<QString> english = QStringLiteral("en");
        QTest::newRow("system language reached") << none << english << QStringList{"de", "es"} << "de";
        QTest::newRow("system language out of reach") << none << english << QStringList{"es"} << "es";
        QTest::newRow("nothing reachable") << none << english << QStringList{} << "de";
        QTest::newRow("language undetermined")
            << none << std::optional<QString>() << QStringList{"es"} << "de";
        QTest::newRow("text in the system language")
            << none << std::optional<QString>("de") << QStringList{"es"} << "de";
        QTest::newRow("chosen by the user") << QVariantMap{{TranslationPreferences::targetLanguageKey, "de"}}
                                            << english << QStringList{"es"} << "de";
    }
    void targetForATextTheEngineReaches() {
        QFETCH(QVariantMap, stored);
        QFETCH(std::optional<QString>, source);
        QFETCH(QStringList, reachable);
        QFETCH(QString, expected);
        Fixture f(stored, {"de-DE"});
        const auto reach = [&](const QString& target) {
            return reachable.contains(target) ? TranslationTargetReach::now : TranslationTargetReach::never;
        };
        QCOMPARE(f.preferences.targetLanguageFor(source, reach), expected);
        QCOMPARE(f.preferences.targetLanguage(), QStringLiteral("de"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationPreferences)
#include "tst_Preferences.moc"
