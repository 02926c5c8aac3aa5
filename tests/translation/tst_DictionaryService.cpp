#include "core/translation/TranslationError.h"
#include "translation/DictionaryService.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationEnvironment.h"

#include <QTest>
#include <atomic>

namespace D = TranslationDiagnostics;
using Status = OnDeviceTranslationPacks::Status;
using Outcome = TranslationService::Outcome;

namespace {

DictionaryEntry lamp() {
    return DictionaryEntry{
        "lamp",
        {{"", "lămp"}},
        {},
        {{"noun", "an artificial source of visible illumination", {{"a reading lamp", {}}}, {}},
         {"noun", "a piece of furniture holding one or more electric light bulbs", {}, {}}},
        {}};
}

const TranslationProviderConfiguration cloud = TranslationProviderConfiguration::make(
    "cloud", "Cloud", TranslationProviderConfiguration::Kind::openAICompatible, "https://example.invalid",
    "m", false);

// The service over a dictionary that knows "lamp" and "Hello", a scripted translation
// front end and a switchable on-device engine.
struct Fixture {
    std::atomic<int> lookups = 0;
    QList<TranslationProviderConfiguration> providers{cloud};
    bool engineInstalled = true;
    Status packStatus = Status::installed;
    int packQueries = 0;
    QList<QList<TranslationRequest>> translated;
    QList<TranslationService::Options> options;
    // Fails every translation when set.
    std::optional<TranslationError> failure;
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    DictionaryService service{DictionaryService::Services{
        [this](const QString& word) -> std::optional<DictionaryEntry> {
            ++lookups;
            if (word == "lamp")
                return lamp();
            if (word == "Hello" || word == "hello")
                return DictionaryEntry{word, {}, {}, {{"", "a greeting", {}, {}}}, {}};
            if (word == "blank")
                return DictionaryEntry{word, {}, {}, {}, {}};
            return std::nullopt;
        },
        [this] { return providers; }, [this] { return engineInstalled; },
        [this](const QString&, const QString&) {
            ++packQueries;
            return packStatus;
        },
        [this](const QList<TranslationRequest>& requests, const TranslationService::Options& given,
               AsyncCallback<Outcome> done) {
            translated.append(requests);
            options.append(given);
            if (failure) {
                done(AsyncResult<Outcome>::failure(*failure));
                return;
            }
            Outcome outcome;
            outcome.engineName = "Fake";
            for (const auto& request : requests)
                outcome.results.append({request.id, request.text, "[" + request.text + "]", "en", "es"});
            done(AsyncResult<Outcome>::success(outcome));
        },
        [this](const QString& label) { return TranslationDiagnostics::begin(label, *environment); }}};

    std::optional<DictionaryEntry> entry(const QString& text) {
        bool finished = false;
        std::optional<DictionaryEntry> result;
        service.entry(text, [&](std::optional<DictionaryEntry> found) {
            result = std::move(found);
            finished = true;
        });
        if (!QTest::qWaitFor([&] { return finished; }))
            qFatal("lookup did not finish");
        return result;
    }

    DictionaryEntry bilingual(const DictionaryEntry& entry, const QString& target,
                              const std::optional<TranslationProviderConfiguration>& provider = cloud) {
        std::optional<DictionaryEntry> result;
        service.bilingualEntry(entry, target, provider, [&](DictionaryEntry done) { result = done; });
        return *result;
    }
};

} // namespace

class TestDictionaryService : public QObject {
    Q_OBJECT
    QStringList logged;

private slots:
    void init() {
        D::resetForTesting();
        logged.clear();
        D::setEchoForTesting([this](const QString& line) { logged.append(line); });
    }
    void cleanup() { D::setEchoForTesting(nullptr); }

    void lookupsAndMissesAreRemembered() {
        Fixture f;
        QCOMPARE(f.entry("two words"), std::nullopt);
        QCOMPARE(f.lookups.load(), 0);
        QCOMPARE(f.entry(" lamp, ")->senses.size(), 2);
        QCOMPARE(f.entry("lamp")->headword, "lamp");
        QCOMPARE(f.lookups.load(), 1);

        QCOMPARE(f.entry("zyzzyva"), std::nullopt);
        QCOMPARE(f.entry("blank"), std::nullopt); // parses into nothing
        QCOMPARE(f.entry("zyzzyva"), std::nullopt);
        QCOMPARE(f.entry("blank"), std::nullopt);
        QCOMPARE(f.lookups.load(), 3);

        f.service.clearCache();
        QCOMPARE(f.entry("zyzzyva"), std::nullopt);
        QVERIFY(f.entry("lamp"));
        QCOMPARE(f.lookups.load(), 5);
    }

    void letterCaseMakesSeparateWords() {
        Fixture f;
        QCOMPARE(f.entry("Hello")->headword, "Hello");
        QCOMPARE(f.entry("hello")->headword, "hello");
        QCOMPARE(f.lookups.load(), 2);
    }

    void lookupCompletesAfterTheCall() {
        Fixture f;
        bool finished = false;
        f.service.entry("lamp", [&](std::optional<DictionaryEntry>) { finished = true; });
        QVERIFY(!finished);
        QTRY_VERIFY(finished);
    }

    void bilingualIsTranslatedOnceAndLogged() {
        Fixture f;
        const auto result = f.bilingual(lamp(), "es");
        QCOMPARE(result.senses.at(0).translation, QString("[an artificial source of visible illumination]"));
        QCOMPARE(result.senses.at(0).examples.at(0).translation, QString("[a reading lamp]"));
        QVERIFY(f.service.hasBilingual(lamp(), "es"));
        QCOMPARE(f.translated.size(), 1);
        QCOMPARE(f.translated.at(0).at(1), (TranslationRequest{"example.0.0", "a reading lamp"}));
        const auto& options = f.options.at(0);
        QCOMPARE(options.target, QString("es"));
        QVERIFY(options.userInitiated);
        QVERIFY(!options.records);
        QVERIFY(options.run);
        QCOMPARE(options.run->label(), "dictionary.bilingual");
        const QString log = logged.join("");
        QVERIFY2(log.contains("bilingual.start") && log.contains("3 string(s), 119 char(s)"),
                 qPrintable(log));
        QVERIFY2(log.contains("ok via Fake"), qPrintable(log));

        // Cached whatever provider is passed now; another target translates again.
        QCOMPARE(f.bilingual(lamp(), "es", std::nullopt), result);
        QCOMPARE(f.translated.size(), 1);
        f.bilingual(lamp(), "fr");
        QCOMPARE(f.translated.size(), 2);
    }

    void nothingToTranslateOpensNoRun() {
        Fixture f;
        const DictionaryEntry bare{"word", {{"", "wɜːd"}}, {{"plural", "words"}}, {}, {}};
        QCOMPARE(f.bilingual(bare, "es"), bare);
        QVERIFY(f.translated.isEmpty());
        QVERIFY(logged.isEmpty());
        QVERIFY(!f.service.hasBilingual(bare, "es"));
    }

    void failedTranslationGivesTheEntryBack() {
        Fixture f;
        f.failure = TranslationError::network("offline");
        QCOMPARE(f.bilingual(lamp(), "es"), lamp());
        QVERIFY(!f.service.hasBilingual(lamp(), "es"));
        QVERIFY2(logged.join("").contains("failed: "), qPrintable(logged.join("")));
        f.failure.reset();
        QVERIFY(f.bilingual(lamp(), "es").isBilingual());
        QCOMPARE(f.translated.size(), 2);
    }

    void providerChoice_data() {
        QTest::addColumn<bool>("engineInstalled");
        QTest::addColumn<bool>("onDeviceConfigured");
        QTest::addColumn<int>("packStatus");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("fallbackGiven");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("packQueries");
        QTest::newRow("installed pack")
            << true << true << int(Status::installed) << "zh-Hans" << true << "apple" << 1;
        QTest::newRow("pack to download")
            << true << true << int(Status::downloadable) << "zh-Hans" << true << "cloud" << 1;
        QTest::newRow("unsupported pair")
            << true << true << int(Status::unsupported) << "es" << true << "cloud" << 1;
        QTest::newRow("no engine") << false << true << int(Status::installed) << "es" << true << "cloud" << 0;
        QTest::newRow("no on-device provider, none passed")
            << true << false << int(Status::installed) << "es" << false << "" << 0;
        QTest::newRow("definitions already in the target")
            << true << true << int(Status::installed) << "en-GB" << true << "cloud" << 0;
    }

    void providerChoice() {
        QFETCH(bool, engineInstalled);
        QFETCH(bool, onDeviceConfigured);
        QFETCH(int, packStatus);
        QFETCH(QString, target);
        QFETCH(bool, fallbackGiven);
        QFETCH(QString, chosen);
        QFETCH(int, packQueries);
        Fixture f;
        f.engineInstalled = engineInstalled;
        f.packStatus = Status(packStatus);
        if (onDeviceConfigured)
            f.providers.append(TranslationProviderConfiguration::onDevice());
        const auto fallback = fallbackGiven ? std::optional(cloud) : std::nullopt;
        f.bilingual(lamp(), target, fallback);
        QCOMPARE(f.options.at(0).configuration ? f.options.at(0).configuration->id : QString(), chosen);
        QCOMPARE(f.packQueries, packQueries);
    }
};

QTEST_GUILESS_MAIN(TestDictionaryService)
#include "tst_DictionaryService.moc"
