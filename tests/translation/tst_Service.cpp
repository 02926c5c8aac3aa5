#include "TranslationFakes.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/fake/FixedLanguageRecognizer.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/localization/Localization.h"
#include "support/ScopedBackend.h"
#include "translation/TranslationService.h"

#include <QTest>

using Outcome = TranslationService::Outcome;
using Config = TranslationProviderConfiguration;

namespace {

Config cloudConfig() {
    return Config::make("deepL", "My DeepL", Config::Kind::deepL, "", "", true);
}

} // namespace

class TestTranslationService : public QObject {
    Q_OBJECT

    ManualScheduler* clock = nullptr;
    std::unique_ptr<ScopedBackend<Scheduler, ManualScheduler>> scheduler;
    std::unique_ptr<ScopedBackend<LanguageRecognizer, FixedLanguageRecognizer>> recognizer;
    std::unique_ptr<TranslationService> service;
    std::shared_ptr<FakeEngine> engine;
    std::unique_ptr<ScopedEnvironment> environment;
    QStringList logLines;

    void recognize(const QString& language, double probability = 0.95) {
        recognizer.reset();
        recognizer = std::make_unique<ScopedBackend<LanguageRecognizer, FixedLanguageRecognizer>>(
            QList<LanguageRecognizer::Hypothesis>{{language, probability}});
    }

    std::optional<AsyncResult<Outcome>> run(const QList<TranslationRequest>& requests,
                                            TranslationService::Options options = {}) {
        std::optional<AsyncResult<Outcome>> result;
        service->translate(requests, options, [&](AsyncResult<Outcome> r) { result = std::move(r); });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
            return std::nullopt;
        return result;
    }

    static TranslationError errorOf(const AsyncResult<Outcome>& result) {
        try {
            std::rethrow_exception(result.error());
        } catch (const TranslationError& error) {
            return error;
        }
    }

private slots:
    void init() {
        scheduler = std::make_unique<ScopedBackend<Scheduler, ManualScheduler>>();
        clock = scheduler->get();
        recognize("de");
        engine = std::make_shared<FakeEngine>();
        environment = std::make_unique<ScopedEnvironment>();
        service = std::make_unique<TranslationService>(**environment);
        (*environment)->engineToUse = engine;
        logLines.clear();
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) { logLines.append(line); });
    }
    void cleanup() {
        TranslationDiagnostics::setEchoForTesting(nullptr);
        service.reset();
        environment.reset();
        recognizer.reset();
        scheduler.reset();
        clock = nullptr;
    }

    void initialState() {
        QCOMPARE(service->cache().capacity(), 256);
        QCOMPARE(service->cache().count(), 0);
        QVERIFY(!service->sessionTargetOverride());
        QCOMPARE(TranslationService::onDeviceTimeout, 15.0);
        QCOMPARE(TranslationService::engineTimeout, 180.0);
    }

    void unavailableComesFirst() {
        (*environment)->forNewTranslation.reset();
        auto result = run({{"0", "  "}});
        QVERIFY(result && !result->hasValue());
        QCOMPARE(errorOf(*result), TranslationError::unavailable());
        (*environment)->forNewTranslation = Config::onDevice();
        (*environment)->engineToUse.reset();
        result = run({{"0", "Hallo Welt"}});
        QCOMPARE(errorOf(*result), TranslationError::unavailable());
        result = run({{"0", " "}, {"1", "\n"}}, {Config::onDevice(), {}, {}, false, false, {}, {}});
        QCOMPARE(errorOf(*result), TranslationError::unavailable());
    }

    void blankRequests() {
        auto result = run({{"0", "  "}, {"1", "\n\t"}});
        QCOMPARE(errorOf(*result), TranslationError::nothingToTranslate());
        QVERIFY(engine->calls.isEmpty());
    }

    void explicitTargetEchoes() {
        TranslationService::Options options;
        options.target = "de";
        options.records = true;
        auto result = run({{"a", "Guten Morgen"}, {"b", "Wie geht es dir"}}, options);
        QVERIFY(result && result->hasValue());
        const Outcome& outcome = result->value();
        QCOMPARE(outcome.pair, (TranslationLanguagePair{QString("de"), "de"}));
        QCOMPARE(outcome.engineName, L("translate.kind.apple"));
        QCOMPARE(outcome.providerID, QStringLiteral("apple"));
        QCOMPARE(outcome.results.size(), 2);
        QCOMPARE(outcome.results[1],
                 (TranslationResult{"b", "Wie geht es dir", "Wie geht es dir", QString("de"), "de"}));
        QVERIFY(engine->calls.isEmpty());
        QCOMPARE(service->cache().count(), 0);
        QVERIFY((*environment)->recorded.isEmpty());
    }

    void undecidedTarget() {
        recognize("en");
        (*environment)->target = "en";
        auto result = run({{"0", "Good morning everyone"}});
        QCOMPARE(errorOf(*result), TranslationError::targetUndecided("en"));
        (*environment)->secondary = QString("en-GB");
        result = run({{"0", "Good morning everyone"}});
        QCOMPARE(errorOf(*result), TranslationError::targetUndecided("en"));
        (*environment)->secondary = QString("fr");
        result = run({{"0", "Good morning everyone"}});
        QVERIFY(result->hasValue());
        QCOMPARE(engine->calls.last().target, QStringLiteral("fr"));
        QCOMPARE(engine->calls.last().source, std::optional<QString>("en"));
    }

    void sessionOverrideDoesNotEcho() {
        recognize("en");
        service->setSessionTargetOverride(QString("en"));
        auto result = run({{"0", "Good morning everyone"}});
        QVERIFY(result->hasValue());
        QCOMPARE(engine->calls.size(), 1);
        QVERIFY(!engine->calls.first().source);
        QCOMPARE(engine->calls.first().target, QStringLiteral("en"));
    }

    void cacheAndPartialCallback() {
        int partials = 0;
        TranslationService::Options options;
        options.onPartial = [&](const QString&) { ++partials; };
        QVERIFY(run({{"x", "Hallo Welt"}}, options)->hasValue());
        QCOMPARE(partials, 1);
        auto result = run({{"1", "Hallo Welt"}, {"2", "Danke schön"}}, options);
        QVERIFY(result->hasValue());
        QCOMPARE(engine->calls.size(), 2);
        QCOMPARE(engine->calls.last().requests, (QList<TranslationRequest>{{"2", "Danke schön"}}));
        QVERIFY(engine->calls.last().hadPartial);
        const auto& results = result->value().results;
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0], (TranslationResult{"1", "Hallo Welt", "en:Hallo Welt", QString("de"), "en"}));
        QCOMPARE(results[1].id, QStringLiteral("2"));

        QVERIFY(run({{"3", "Eins zwei"}, {"4", "Drei vier"}}, options)->hasValue());
        QVERIFY(!engine->calls.last().hadPartial);
        // Every text answered from the cache: the engine is not called again.
        QVERIFY(run({{"5", "Eins zwei"}, {"6", "Drei vier"}}, options)->hasValue());
        QCOMPARE(engine->calls.size(), 3);
        service->clearCache();
        QCOMPARE(service->cache().count(), 0);
    }

    void blankAndMissingResultsAreLeftOut() {
        engine->omit = {"c"};
        auto result = run({{"a", "Guten Tag"}, {"b", "   "}, {"c", "Auf Wiedersehen"}, {"d", "Bitte sehr"}});
        QVERIFY(result->hasValue());
        QStringList ids;
        for (const auto& r : result->value().results)
            ids.append(r.id);
        QCOMPARE(ids, (QStringList{"a", "d"}));
        QCOMPARE(engine->calls.first().requests.size(), 3);
    }

    void onDeviceTimeout() {
        engine->autoAnswer = false;
        std::optional<AsyncResult<Outcome>> result;
        service->translate(QList<TranslationRequest>{{"0", "Hallo Welt"}}, {},
                           [&](AsyncResult<Outcome> r) { result = std::move(r); });
        QTRY_COMPARE(engine->held.size(), size_t(1));
        clock->advance(14.9);
        QVERIFY(!result);
        QVERIFY(!engine->held.front().context.cancellation.isCancelled());
        clock->advance(0.2);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(errorOf(*result), TranslationError::provider(L("translate.error.timeout")));
        QVERIFY(engine->held.front().context.cancellation.isCancelled());
        engine->answerHeld();
        QCOMPARE(service->cache().count(), 0);
    }

    void cloudTimeoutIsLonger() {
        (*environment)->forNewTranslation = cloudConfig();
        engine->autoAnswer = false;
        std::optional<AsyncResult<Outcome>> result;
        service->translate(QList<TranslationRequest>{{"0", "Hallo Welt"}}, {},
                           [&](AsyncResult<Outcome> r) { result = std::move(r); });
        QTRY_COMPARE(engine->held.size(), size_t(1));
        clock->advance(20);
        QVERIFY(!result);
        engine->answerHeld();
        QTRY_VERIFY(result.has_value());
        QVERIFY(result->hasValue());
        QCOMPARE(result->value().engineName, QStringLiteral("Fake Engine"));
        QCOMPARE(result->value().providerID, QStringLiteral("deepL"));
    }

    void engineFailureLeavesCacheAndHistory() {
        engine->autoAnswer = false;
        TranslationService::Options options;
        options.records = true;
        std::optional<AsyncResult<Outcome>> result;
        service->translate(QList<TranslationRequest>{{"0", "Hallo Welt"}}, options,
                           [&](AsyncResult<Outcome> r) { result = std::move(r); });
        QTRY_COMPARE(engine->held.size(), size_t(1));
        engine->held.front().done(
            AsyncResult<TranslationProviding::Results>::failure(TranslationError::network("offline")));
        QTRY_VERIFY(result.has_value());
        QCOMPARE(errorOf(*result), TranslationError::network("offline"));
        QCOMPARE(service->cache().count(), 0);
        QVERIFY((*environment)->recorded.isEmpty());
    }

    void history() {
        TranslationService::Options options;
        options.records = true;
        QVERIFY(run({{"0", "Haus"}}, options)->hasValue());
        QCOMPARE((*environment)->recorded.size(), 1);
        const TranslationHistoryEntry entry = (*environment)->recorded.first();
        QVERIFY(entry.isWord);
        QCOMPARE(entry.source, QStringLiteral("Haus"));
        QCOMPARE(entry.translation, QStringLiteral("en:Haus"));
        QCOMPARE(entry.sourceLanguage, std::optional<QString>("de"));
        QCOMPARE(entry.targetLanguage, QStringLiteral("en"));
        QCOMPARE(entry.engine, QStringLiteral("Fake Engine"));
        QCOMPARE(entry.id, entry.id.toUpper());
        QVERIFY(!QUuid::fromString(entry.id).isNull());

        QVERIFY(run({{"1", "Guten Tag"}, {"2", "Hallo"}}, options)->hasValue());
        QCOMPARE((*environment)->recorded.last().source, QStringLiteral("Guten Tag\nHallo"));
        QVERIFY(!(*environment)->recorded.last().isWord);

        (*environment)->history = false;
        QVERIFY(run({{"3", "Baum"}}, options)->hasValue());
        (*environment)->history = true;
        QVERIFY(run({{"4", "Blume"}})->hasValue());
        QCOMPARE((*environment)->recorded.size(), 2);
    }

    void stagesOfARun() {
        TranslationService::Options options;
        options.run = TranslationDiagnostics::begin("test", **environment);
        options.userInitiated = true;
        QVERIFY(run({{"0", "Hallo Welt"}, {"1", ""}}, options)->hasValue());
        const QString log = logLines.join(QString());
        QVERIFY(log.contains("service.enter"));
        QVERIFY(log.contains("2 request(s) userInitiated=true"));
        QVERIFY(log.contains("provider.resolve"));
        QVERIFY(log.contains(QString::fromUtf8("de → pair de→en (")));
        QVERIFY(log.contains("sample 10 chars)"));
        QVERIFY(log.contains("0 hit(s), 1 miss(es)"));
        // The log names the engine in this system's words.
        QVERIFY(log.contains("on-device 1 segment(s), 10 char(s)"));
        QVERIFY(log.contains(QString::fromUtf8("on-device de→en 1 segment(s) in")));
        QVERIFY(!log.contains(QStringLiteral("apple")));
        QCOMPARE((*environment)->userInitiatedFlags.last(), true);
    }

    void singleTextIsRequestZero() {
        std::optional<AsyncResult<Outcome>> result;
        service->translate(QStringLiteral("Hallo Welt"), {},
                           [&](AsyncResult<Outcome> r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->value().results.first().id, QStringLiteral("0"));
    }

    void withTimeoutResumesOnce() {
        int calls = 0;
        std::function<void(AsyncResult<int>)> finish;
        TranslationService::withTimeout<int>(
            -1, [&](const CancellationToken&, AsyncCallback<int> done) { finish = std::move(done); },
            [&](AsyncResult<int>) { ++calls; });
        clock->advance(0);
        QCOMPARE(calls, 1);
        finish(AsyncResult<int>::success(3));
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TestTranslationService)
#include "tst_Service.moc"
