#include "core/translation/TranslationError.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/OnDeviceTranslator.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationPreferences.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using Configuration = TranslationProviderConfiguration;
using List = QList<TranslationProviderConfiguration>;

namespace {

Configuration openAI() {
    return TranslationProviderTemplates::configuration(TranslationProviderTemplate::openAI, "openAI");
}
Configuration modelless() {
    Configuration configuration = TranslationProviderTemplates::configuration(
        TranslationProviderTemplate::customOpenAICompatible, "custom");
    configuration.endpoint = "https://example.test/v1";
    return configuration;
}

// Availability over stored engines, a fake on-device engine and a set of recorded keys.
struct Fixture {
    Fixture(bool tovra, const List& stored) {
        BuildTarget::overrideCurrentForTesting(tovra ? BuildTarget::tovraDirect : BuildTarget::brenzaDirect);
        defaults.setData(TranslationPreferences::providersKey,
                         QJsonDocument(Configuration::toJsonArray(stored)).toJson());
    }
    ~Fixture() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    TranslationPreferences preferences{{defaults, locale, center, nullptr, {}}};
    FakeOnDeviceTranslation onDevice;
    OnDeviceTranslationHost host{&onDevice};
    QSet<QString> keys;
    QStringList keyReads;
    ConfiguredTranslationAvailability availability{
        {preferences, onDevice, host, [this](const QString& account) { return keys.contains(account); },
         [this](const QString& account, std::function<void(std::optional<QString>)> done) {
             keyReads.append(account);
             done(std::nullopt);
         },
         [](const QString& key) { return "<" + key + ">"; }}};
};

} // namespace

class TestTranslationAvailability : public QObject {
    Q_OBJECT

private slots:
    void decisions_data() {
        QTest::addColumn<bool>("tovra");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<List>("stored");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("chosen"); // empty: none
        QTest::addColumn<QString>("reason");

        const List cloudFirst{openAI(), Configuration::onDevice()};
        QTest::newRow("brenza without apertium") << false << false << List{} << QStringList{} << ""
                                                 << "translate.unavailable.needsOS15";
        QTest::newRow("brenza with apertium") << false << true << List{} << QStringList{} << "apple"
                                              << "translate.unavailable.needsOS15";
        QTest::newRow("brenza ignores stored cloud engines")
            << false << false << cloudFirst << QStringList{"openAI"} << ""
            << "translate.unavailable.needsOS15";
        QTest::newRow("tovra: a ready cloud engine behind the on-device one")
            << true << false << List{Configuration::onDevice(), openAI()} << QStringList{"openAI"} << "openAI"
            << "translate.unavailable.needsOS15orCloud";
        QTest::newRow("tovra: a cloud head without key falls through")
            << true << true << cloudFirst << QStringList{} << "apple"
            << "translate.unavailable.needsKey";
        QTest::newRow("tovra: incomplete engine with a key is not ready")
            << true << false << List{modelless()} << QStringList{"custom"} << ""
            << "translate.unavailable.needsOS15orCloud";
    }
    void decisions() {
        QFETCH(bool, tovra);
        QFETCH(bool, installed);
        QFETCH(List, stored);
        QFETCH(QStringList, keys);
        QFETCH(QString, chosen);
        QFETCH(QString, reason);
        Fixture f(tovra, stored);
        f.onDevice.engineInstalled = installed;
        f.keys = QSet<QString>(keys.begin(), keys.end());
        QCOMPARE(f.availability.isAvailable(), !chosen.isEmpty());
        const auto provider = f.availability.providerForNewTranslation();
        QCOMPARE(provider ? provider->id : QString(), chosen);
        QCOMPARE(f.availability.provider(true) != nullptr, !chosen.isEmpty());
        QCOMPARE(f.availability.unavailableReasonKey(), reason);
        QCOMPARE(f.availability.defaultProvider().id, f.availability.providers().first().id);
    }

    // The on-device engine reaches what its pairs translate; a ready cloud engine reaches
    // every language; an engine that cannot run reaches none.
    void reach_data() {
        QTest::addColumn<Configuration>("engine");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("target");
        QTest::addColumn<TranslationTargetReach>("expected");
        const Configuration onDevice = Configuration::onDevice();
        QTest::newRow("installed pair") << onDevice << true << "es" << TranslationTargetReach::now;
        QTest::newRow("installable pair") << onDevice << true << "ca" << TranslationTargetReach::afterInstall;
        QTest::newRow("no pair") << onDevice << true << "ja" << TranslationTargetReach::never;
        QTest::newRow("engine missing") << onDevice << false << "es" << TranslationTargetReach::never;
        QTest::newRow("cloud engine with a key") << openAI() << true << "ja" << TranslationTargetReach::now;
        QTest::newRow("cloud engine without a key")
            << modelless() << true << "ja" << TranslationTargetReach::never;
    }
    void reach() {
        QFETCH(Configuration, engine);
        QFETCH(bool, installed);
        QFETCH(QString, target);
        QFETCH(TranslationTargetReach, expected);
        Fixture f(true, {Configuration::onDevice(), openAI(), modelless()});
        f.keys = {"openAI"};
        f.onDevice.engineInstalled = installed;
        f.onDevice.defaultStatus = OnDeviceTranslation::PairStatus::unsupported;
        f.onDevice.statuses.insert({"en", "es"}, OnDeviceTranslation::PairStatus::installed);
        f.onDevice.statuses.insert({"en", "ca"}, OnDeviceTranslation::PairStatus::supported);
        QCOMPARE(f.availability.reach(engine, "en", target), expected);
    }

    void theOnDeviceEngineFollowsWhoStartedTheWork() {
        Fixture f(false, {});
        for (bool userInitiated : {true, false}) {
            auto engine = std::dynamic_pointer_cast<OnDeviceTranslator>(
                f.availability.engine(Configuration::onDevice(), userInitiated));
            QVERIFY(engine);
            QCOMPARE(engine->allowsDownloadPrompt(), userInitiated);
        }
        f.onDevice.engineInstalled = false;
        QVERIFY(!f.availability.engine(Configuration::onDevice(), true));
    }

    void cloudEnginesNeedARecordedKey() {
        Fixture f(true, {modelless()});
        QVERIFY(!f.availability.engine(modelless(), true));
        f.keys.insert("custom");
        // Completeness is not asked here.
        auto engine = f.availability.engine(modelless(), true);
        QVERIFY(engine);
        // The key is read when it translates; a key gone meanwhile fails the translation.
        std::optional<TranslationError::Case> failure;
        engine->translate({{"1", "Hello"}}, "en", "de", {},
                          [&](AsyncResult<TranslationProviding::Results> result) {
                              try {
                                  result.get();
                              } catch (const TranslationError& error) {
                                  failure = error.errorCase();
                              }
                          });
        QCOMPARE(f.keyReads, QStringList{"custom"});
        QCOMPARE(failure, std::optional(TranslationError::Case::missingCredentials));
    }

    void displayNames() {
        Configuration named = openAI();
        named.name = "  Work  ";
        Fixture f(true, {named, modelless()});
        QCOMPARE(f.availability.displayName("openAI"), QStringLiteral("Work"));
        QVERIFY(f.availability.displayName("custom").startsWith('<'));
        QCOMPARE(f.availability.displayName("nobody"), QStringLiteral("nobody"));
    }

    void eachCheckIsCounted() {
        TranslationDiagnostics::setEchoForTesting([](const QString&) {});
        Fixture f(false, {});
        const double before = TranslationDiagnostics::globalsForTesting().value("availabilityChecks");
        f.availability.isAvailable();
        f.availability.isAvailable();
        QCOMPARE(TranslationDiagnostics::globalsForTesting().value("availabilityChecks"), before + 2);
        TranslationDiagnostics::setEchoForTesting(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestTranslationAvailability)
#include "tst_Availability.moc"
