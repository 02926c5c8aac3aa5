#include "platform/NotificationCenter.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationConnectionTest.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationPreferences.h"

#include <QSignalSpy>
#include <QTest>

namespace T = TranslationConnectionTest;
using Configuration = TranslationProviderConfiguration;

namespace {

// The on-device engine of this product behind a fake Apertium.
struct Fixture {
    explicit Fixture(const QString& target) {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        defaults.setString(TranslationPreferences::targetLanguageKey, target);
    }
    ~Fixture() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    std::optional<T::Outcome> run(std::function<void()> answer = {}) {
        std::optional<T::Outcome> outcome;
        T::run(*environment, availability, preferences, std::nullopt,
               [&](T::Outcome result) { outcome = std::move(result); });
        if (answer && QTest::qWaitFor([&] { return !engine.batches.empty(); }))
            answer();
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }))
            qWarning("the connection test did not complete");
        return outcome;
    }

    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    TranslationPreferences preferences{{defaults, locale, center, nullptr, {}}};
    FakeOnDeviceTranslation engine;
    OnDeviceTranslationHost host{&engine};
    ConfiguredTranslationAvailability availability{{preferences, engine, host, {}, {}, {}}};
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
};

OnDeviceTranslationSession::Response response(const QString& text, const QString& source = "zh-Hans") {
    return {QStringLiteral("test"), QString(), text, source, QStringLiteral("en")};
}

} // namespace

class TestConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TranslationDiagnostics::setEchoForTesting([](const QString&) {});
    }

    void sampleSentence_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::newRow("English") << "en"
                                 << "zh-Hans";
        QTest::newRow("British English") << "en-GB"
                                         << "zh-Hans";
        QTest::newRow("German") << "de"
                                << "en";
        QTest::newRow("Traditional Chinese") << "zh-Hant"
                                             << "en";
        QTest::newRow("Japanese") << "ja"
                                  << "en";
    }
    void sampleSentence() {
        QFETCH(QString, target);
        QFETCH(QString, source);
        const T::Sample sample = T::sample(target);
        QCOMPARE(sample.source, source);
        QCOMPARE(sample.text, source == "en" ? QStringLiteral("Good morning. This is a translation test.")
                                             : QStringLiteral("早上好，这是一次翻译测试。"));
    }

    void aTranslationSucceeds() {
        Fixture f("en");
        const auto outcome = f.run([&] { f.engine.answerNext({response("  Good morning. A test. ")}); });
        QVERIFY(outcome);
        const auto* success = std::get_if<T::Success>(&*outcome);
        QVERIFY(success);
        QCOMPARE(success->source, QStringLiteral("早上好，这是一次翻译测试。"));
        QCOMPARE(success->translation, QStringLiteral("  Good morning. A test. "));
        QCOMPARE(success->pairLabel, TranslationPreferences::displayName("zh-Hans") + " → " +
                                         TranslationPreferences::displayName("en"));
        QVERIFY(success->seconds >= 0);
        QCOMPARE(f.engine.sessions.first().target, QStringLiteral("en"));
    }

    void unchangedOrEmptyAnswersFail_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("echo") << "早上好，这是一次翻译测试。";
        QTest::newRow("empty") << "";
    }
    void unchangedOrEmptyAnswersFail() {
        QFETCH(QString, answer);
        Fixture f("en");
        const auto outcome = f.run([&] { f.engine.answerNext({response(answer)}); });
        QVERIFY(outcome);
        QCOMPARE(*outcome, T::Outcome(T::Failure{L("translate.test.unchanged")}));
    }

    void aMissingPairIsOfferedAsAPack() {
        Fixture f("de");
        f.engine.statuses.insert({"en", "de"}, OnDeviceTranslation::PairStatus::supported);
        const auto outcome = f.run();
        QVERIFY(outcome);
        const auto* missing = std::get_if<T::PackMissing>(&*outcome);
        QVERIFY(missing);
        QCOMPARE(missing->source, std::optional<QString>("en"));
        QCOMPARE(missing->target, QStringLiteral("de"));
        QVERIFY(!missing->message.isEmpty());
    }

    void engineFailuresAndAbsenceBecomeFailures() {
        Fixture f("de");
        auto outcome = f.run([&] {
            f.engine.failNext({OnDeviceTranslationError::Kind::other, QStringLiteral("pipeline died")});
        });
        QVERIFY(outcome);
        QVERIFY(std::holds_alternative<T::Failure>(*outcome));
        f.engine.engineInstalled = false;
        outcome = f.run();
        QVERIFY(outcome);
        QCOMPARE(*outcome, T::Outcome(T::Failure{L("translate.unavailable.needsOS15")}));
    }
};

QTEST_MAIN(TestConnectionTest)
#include "tst_ConnectionTest.moc"
