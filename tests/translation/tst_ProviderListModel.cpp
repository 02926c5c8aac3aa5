#include "platform/NotificationCenter.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationProviderListModel.h"

#include <QJsonDocument>
#include <QTest>

using Configuration = TranslationProviderConfiguration;
using List = QList<TranslationProviderConfiguration>;
using Draft = TranslationProviderDraft;
using Verdict = TranslationProviderListModel::Verdict;
namespace T = TranslationConnectionTest;

namespace {

Configuration cloud(TranslationProviderTemplate providerTemplate, const QString& id) {
    return TranslationProviderTemplates::configuration(providerTemplate, id);
}

// A model over preferences in memory, a keychain of recorded calls and tests the test answers.
struct Fixture {
    explicit Fixture(const List& stored = {}, bool tovra = true) {
        BuildTarget::overrideCurrentForTesting(tovra ? BuildTarget::tovraDirect : BuildTarget::brenzaDirect);
        defaults.setBool(TranslationPreferences::orderMigratedKey, true);
        if (!stored.isEmpty())
            defaults.setData(TranslationPreferences::providersKey,
                             QJsonDocument(Configuration::toJsonArray(stored)).toJson());
        model = std::make_unique<TranslationProviderListModel>(TranslationProviderListModel::Services{
            preferences, center, availability,
            [this](const QString& account) { return storedKeys.contains(account); },
            [this](const QString& key, const QString& account, std::function<void(bool)> done) {
                if (keyringRefuses)
                    return done(false);
                storedKeys.insert(account, key);
                done(true);
            },
            [this](const QString& account) { deletedKeys.append(account); }, [this] { ++cacheClears; },
            [this](const Configuration& configuration, std::function<void(T::Outcome)> done) {
                tests.append({configuration.id, std::move(done)});
            }});
    }
    ~Fixture() {
        model.reset();
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }
    QStringList ids() const {
        QStringList result;
        for (const auto& entry : model->providers())
            result.append(entry.id);
        return result;
    }

    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    TranslationPreferences preferences{{defaults, locale, center, nullptr, {}}};
    FakeOnDeviceTranslation onDevice;
    OnDeviceTranslationHost host{&onDevice};
    ConfiguredTranslationAvailability availability{{preferences, onDevice, host, {}, {}, {}}};
    QHash<QString, QString> storedKeys;
    bool keyringRefuses = false;
    QStringList deletedKeys;
    int cacheClears = 0;
    QList<std::pair<QString, std::function<void(T::Outcome)>>> tests;
    std::unique_ptr<TranslationProviderListModel> model;
};

} // namespace

class TestProviderListModel : public QObject {
    Q_OBJECT

private slots:
    void committingPutsTheOnDeviceEngineFirst() {
        const auto openAI = cloud(TranslationProviderTemplate::openAI, "openAI");
        const auto deepL = cloud(TranslationProviderTemplate::deepL, "deepL");
        Fixture f({openAI, Configuration::onDevice(), deepL});
        QCOMPARE(f.ids(), (QStringList{"openAI", "apple", "deepL"}));
        QCOMPARE(f.model->selectedID(), QStringLiteral("openAI"));

        Draft edited{openAI, "  sk-new \n", true, false};
        edited.configuration.model = "gpt-4.1";
        f.model->setEditing(edited);
        f.model->commit(edited);
        QCOMPARE(f.ids(), (QStringList{"apple", "openAI", "deepL"}));
        QCOMPARE(f.model->providers()[1].model, QStringLiteral("gpt-4.1"));
        QCOMPARE(f.storedKeys.value("openAI"), QStringLiteral("sk-new"));
        QCOMPARE(f.model->editing(), std::nullopt);
        QCOMPARE(f.cacheClears, 1);

        // A new engine goes to the end; an empty key keeps whatever is stored.
        f.model->add(TranslationProviderTemplate::claude);
        Draft added = *f.model->editing();
        f.model->commit(added);
        QCOMPARE(f.ids(), (QStringList{"apple", "openAI", "deepL", "claude"}));
        QVERIFY(!f.storedKeys.contains("claude"));

        // Removing keeps the on-device engine where it stands.
        f.model->move(0, 2);
        QCOMPARE(f.ids(), (QStringList{"openAI", "deepL", "apple", "claude"}));
        f.model->remove(f.model->providers()[1]);
        QCOMPARE(f.ids(), (QStringList{"openAI", "apple", "claude"}));
        QCOMPARE(f.deletedKeys, QStringList{"deepL"});
        f.model->remove(Configuration::onDevice());
        QCOMPARE(f.ids(), (QStringList{"openAI", "apple", "claude"}));
        QCOMPARE(f.deletedKeys, QStringList{"deepL"});
    }

    void aKeyTheKeyringRefusesSavesNothing() {
        Fixture f;
        f.model->add(TranslationProviderTemplate::openAI);
        Draft draft = *f.model->editing();
        draft.apiKey = "sk-refused";
        f.keyringRefuses = true;
        f.model->commit(draft);
        QCOMPARE(f.ids(), QStringList{"apple"});
        QCOMPARE(f.model->editing(), std::optional(draft));
        QCOMPARE(f.model->editingError(), std::optional(L("translate.provider.keyNotSaved")));
        QCOMPARE(f.cacheClears, 0);
        f.keyringRefuses = false;
        f.model->commit(draft);
        QCOMPARE(f.ids(), (QStringList{"apple", "openAI"}));
        QCOMPARE(f.model->editingError(), std::nullopt);
    }

    void savableDrafts_data() {
        QTest::addColumn<Draft>("draft");
        QTest::addColumn<bool>("savable");
        const auto openAI = cloud(TranslationProviderTemplate::openAI, "openAI");
        auto custom = cloud(TranslationProviderTemplate::customOpenAICompatible, "custom");
        QTest::newRow("stored key, none typed") << Draft{openAI, "", true, false} << true;
        QTest::newRow("new, key of blanks") << Draft{openAI, " \n\t", false, true} << false;
        QTest::newRow("new, key typed") << Draft{openAI, "sk", false, true} << true;
        QTest::newRow("no endpoint or model") << Draft{custom, "sk", true, false} << false;
        custom.endpoint = "https://example.test";
        QTest::newRow("no model") << Draft{custom, "sk", true, false} << false;
        custom.model = " m ";
        QTest::newRow("complete") << Draft{custom, "sk", false, true} << true;
        QTest::newRow("deepL needs no endpoint")
            << Draft{cloud(TranslationProviderTemplate::deepL, "deepL"), "k", false, true} << true;
    }
    void savableDrafts() {
        QFETCH(Draft, draft);
        QFETCH(bool, savable);
        QCOMPARE(draft.isSavable(), savable);
    }

    void newEnginesGetFreshIDs() {
        Fixture f({Configuration::onDevice(), cloud(TranslationProviderTemplate::openAI, "openAI"),
                   cloud(TranslationProviderTemplate::openAI, "openAI-2")});
        f.model->add(TranslationProviderTemplate::openAI);
        QCOMPARE(f.model->editing()->id(), QStringLiteral("openAI-3"));
        f.model->add(TranslationProviderTemplate::openAI);
        QCOMPARE(f.model->editing()->id(), QStringLiteral("openAI-3"));
        QVERIFY(f.model->editing()->isNew);
        f.model->add(TranslationProviderTemplate::customOpenAICompatible);
        QCOMPARE(f.model->editing()->configuration.name, L("translate.provider.custom"));
    }

    void onlyTheLatestTestIsKept() {
        const auto openAI = cloud(TranslationProviderTemplate::openAI, "openAI");
        Fixture f({Configuration::onDevice(), openAI});
        f.model->test(openAI);
        f.model->test(Configuration::onDevice());
        QCOMPARE(f.model->testingID(), std::optional<QString>("apple"));
        f.tests[0].second(T::Failure{"late"});
        QVERIFY(f.model->verdicts().isEmpty());
        QCOMPARE(f.model->testingID(), std::optional<QString>("apple"));
        f.tests[1].second(T::Success{"Good morning.", "Buenos días.", "English → Spanish", "Apertium", 0.84});
        QCOMPARE(f.model->testingID(), std::nullopt);
        QCOMPARE(
            f.model->verdictText(Configuration::onDevice()),
            std::optional("English → Spanish · " + L("translate.test.seconds", 0.84) + " · Buenos días."));
        QCOMPARE(f.model->verdictText(openAI), std::nullopt);

        f.model->test(openAI);
        f.tests[2].second(T::PackMissing{"en", "es", "Install the data"});
        QCOMPARE(f.model->verdicts().value("openAI"),
                 (Verdict{Verdict::Kind::packMissing, "Install the data", "en", "es"}));
        // A test that ends after its model is gone changes nothing.
        f.model->test(openAI);
        auto late = f.tests[3].second;
        f.model.reset();
        late(T::Failure{"gone"});
    }

    void thisProductListsOnlyTheOnDeviceEngine() {
        Fixture f({cloud(TranslationProviderTemplate::openAI, "openAI")}, false);
        QCOMPARE(f.ids(), QStringList{"apple"});
        QVERIFY(!f.model->hasCloudProvider());
        QVERIFY(f.model->showsLanguagePacks());
        f.onDevice.engineInstalled = false;
        QVERIFY(!f.model->showsLanguagePacks());
    }

    void mirrorsFollowThePreferences() {
        Fixture f;
        f.defaults.setString(TranslationPreferences::secondaryLanguageKey, "ask");
        f.preferences.setTargetLanguage("de_DE");
        QCOMPARE(f.model->targetLanguage(), QStringLiteral("de"));
        QCOMPARE(f.model->secondaryLanguage(), QStringLiteral("ask"));
        f.model->setSecondaryLanguage("pt_BR");
        QCOMPARE(f.preferences.secondaryLanguage(), std::optional<QString>("pt"));
        QCOMPARE(f.model->secondaryLanguage(), QStringLiteral("pt"));
        f.model->setSecondaryLanguage("ask");
        QCOMPARE(f.defaults.stringForKey(TranslationPreferences::secondaryLanguageKey),
                 std::optional<QString>("ask"));
        f.model->setHistoryDays(7);
        f.model->setHistoryEnabled(false);
        QCOMPARE(f.preferences.historyDays(), 7);
        QVERIFY(!f.preferences.historyEnabled());
    }
};

QTEST_GUILESS_MAIN(TestProviderListModel)
#include "tst_ProviderListModel.moc"
