#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/linux/ApertiumPairs.h"
#include "platform/linux/ApertiumPipeline.h"
#include "platform/linux/ApertiumTranslation.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/OnDeviceTranslationPacks.h"
#include "translation/OnDeviceTranslator.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Responses = OnDeviceTranslationHost::Responses;
using Results = TranslationProviding::Results;
using Status = OnDeviceTranslation::PairStatus;

namespace {

// One caller of the host and what it received.
struct Caller {
    TranslationContext context;
    std::optional<AsyncResult<Responses>> result;

    bool succeeded() const { return result && result->hasValue(); }
    QStringList texts() const {
        QStringList list;
        if (succeeded())
            for (const auto& response : result->value())
                list.append(response.targetText);
        return list;
    }
};

TranslationError translationError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& e) {
        return e;
    } catch (...) {
    }
    return TranslationError::provider("not a TranslationError");
}

} // namespace

class TestTranslationOnDevice : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeOnDeviceTranslation> engine;
    std::unique_ptr<OnDeviceTranslationHost> host;
    QStringList log;

    std::shared_ptr<Caller> submit(const QString& text, const std::optional<QString>& source,
                                   const QString& target, bool withRun = true) {
        auto caller = std::make_shared<Caller>();
        if (withRun)
            caller->context.run =
                TranslationDiagnostics::begin("test", *TranslationEnvironment::unavailable());
        host->translate({{text, text}}, source, target, false, caller->context,
                        [caller](AsyncResult<Responses> result) { caller->result = std::move(result); });
        return caller;
    }

    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    bool logHas(const QString& text) const { return log.join(QString()).contains(text); }

private slots:
    void init() {
        engine = std::make_unique<FakeOnDeviceTranslation>();
        host = std::make_unique<OnDeviceTranslationHost>(engine.get());
        log.clear();
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) { log.append(line); });
    }
    void cleanup() {
        TranslationDiagnostics::setEchoForTesting(nullptr);
        host.reset();
        engine.reset();
    }

    void firstJobAndReuse() {
        QCOMPARE(host->generation(), 0);
        auto first = submit("one", QString("en"), "es");
        QVERIFY(logHas("host.window") && logHas("created in"));
        QVERIFY(logHas("pending=1 activePair=true"));
        QCOMPARE(host->generation(), 1);
        settle();
        QCOMPARE(engine->sessions.size(), 1);
        QCOMPARE(engine->batches.size(), size_t(1));
        QCOMPARE(host->pendingCount(), 0);
        engine->answerNext();
        QCOMPARE(first->texts(), QStringList{"es:one"});
        settle();
        QVERIFY(host->hasWaiter());
        // A second job of the pair goes straight to the waiting session.
        auto second = submit("two", QString("en"), "es");
        QVERIFY(logHas("reused"));
        QCOMPARE(host->pendingCount(), 0);
        settle();
        QCOMPARE(engine->batches.size(), size_t(1));
        engine->answerNext();
        QCOMPARE(second->texts(), QStringList{"es:two"});
        QCOMPARE(host->generation(), 1);
        QCOMPARE(engine->sessions.size(), 1);
        QVERIFY(logHas("host.task.session") && logHas("generation=1"));
        QVERIFY(logHas("1 response(s) in"));
    }

    void busySessionTakesTheNextJobItself() {
        auto first = submit("one", QString("en"), "es");
        settle();
        auto second = submit("two", QString("en"), "es");
        QCOMPARE(host->pendingCount(), 1);
        QVERIFY(logHas("pending=1 activePair=true"));
        engine->answerNext();
        settle();
        QCOMPARE(host->pendingCount(), 0);
        engine->answerNext();
        QCOMPARE(second->texts(), QStringList{"es:two"});
        QCOMPARE(engine->sessions.size(), 1);
    }

    void anotherPairReleasesTheWaitingSession() {
        auto first = submit("one", QString("en"), "es");
        settle();
        engine->answerNext();
        settle();
        QVERIFY(host->hasWaiter());
        auto other = submit("uno", QString("es"), "en");
        QVERIFY(!host->hasWaiter());
        QCOMPARE(host->generation(), 2);
        settle();
        QCOMPARE(engine->sessions.size(), 2);
        QVERIFY(!engine->sessions[0].alive);
        QCOMPARE(engine->sessions[1].source, std::optional<QString>("es"));
        engine->answerNext();
        QCOMPARE(other->texts(), QStringList{"en:uno"});
    }

    void jobsOfTheActivePairGoFirst() {
        auto busy = submit("x", QString("en"), "es");
        settle();
        auto a = submit("A", QString("en"), "es");
        auto b = submit("B", QString("es"), "en");
        auto c = submit("C", QString("en"), "es");
        QCOMPARE(host->pendingCount(), 3);
        engine->answerNext();
        settle();
        QCOMPARE(engine->batches.front().requests.first().sourceText, QStringLiteral("A"));
        engine->answerNext();
        settle();
        QCOMPARE(engine->batches.front().requests.first().sourceText, QStringLiteral("C"));
        engine->answerNext();
        settle();
        // Only a job of another pair is left: the idle session ends and B gets its pair
        // without waiting for another job or its caller's time limit.
        QCOMPARE(host->generation(), 2);
        QCOMPARE(engine->batches.size(), size_t(1));
        QCOMPARE(engine->batches.front().requests.first().sourceText, QStringLiteral("B"));
        engine->answerNext();
        QCOMPARE(b->texts(), QStringList{"en:B"});
        QVERIFY(a->succeeded() && c->succeeded());
        QCOMPARE(engine->liveSessions(), 1);
    }

    void callerCancelledWhilePending() {
        auto busy = submit("x", QString("en"), "es");
        settle();
        auto waiting = submit("y", QString("en"), "es");
        waiting->context.cancellation.cancel();
        QVERIFY(!waiting->result);
        settle();
        QVERIFY(waiting->result && !waiting->result->hasValue());
        QCOMPARE(translationError(waiting->result->error()), TranslationError::cancelled());
        QVERIFY(logHas("host.abandoned") && logHas("caller went away"));
        QCOMPARE(host->pendingCount(), 0);
        // A caller cancelled after its job was taken still gets the outcome.
        busy->context.cancellation.cancel();
        settle();
        engine->answerNext();
        QCOMPARE(busy->texts(), QStringList{"es:x"});
    }

    void errorRetiresTheSession() {
        auto first = submit("x", QString("en"), "es");
        settle();
        auto second = submit("y", QString("en"), "es");
        engine->failNext(OnDeviceTranslationError(OnDeviceTranslationError::Kind::other, "pipeline stopped"));
        QVERIFY(first->result && !first->result->hasValue());
        QVERIFY(logHas("host.translations.failed") && logHas("pipeline stopped"));
        QVERIFY(logHas("host.session.retired"));
        settle();
        QCOMPARE(host->generation(), 2);
        QCOMPARE(engine->sessions.size(), 2);
        QVERIFY(!engine->sessions[0].alive);
        engine->answerNext();
        QCOMPARE(second->texts(), QStringList{"es:y"});
    }

    void noRunWritesNothing() {
        auto caller = submit("x", QString("en"), "es", false);
        settle();
        engine->answerNext();
        QVERIFY(caller->succeeded());
        QVERIFY(log.isEmpty());
    }

    void providerBatches() {
        OnDeviceTranslator provider(true, *host, engine.get());
        engine->autoAnswer = true;
        QCOMPARE(provider.id(), QStringLiteral("apple"));
        std::optional<AsyncResult<Results>> result;
        provider.translate({{"1", "Hello"}, {"2", "  \n"}, {"3", "World"}}, QString("en"), "es",
                           TranslationContext{}, [&](AsyncResult<Results> r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(engine->sessions.size(), 1);
        QCOMPARE(result->value(), (Results{{"1", "Hello", "es:Hello", QString("en"), "es"},
                                           {"2", "  \n", "  \n", QString("en"), "es"},
                                           {"3", "World", "es:World", QString("en"), "es"}}));
    }

    void providerChecksThePair() {
        OnDeviceTranslator provider(true, *host, engine.get());
        engine->statuses.insert({"en", "ca"}, Status::supported);
        engine->statuses.insert({"en", "ja"}, Status::unsupported);
        for (bool prompt : {true, false}) {
            OnDeviceTranslator withPrompt(prompt, *host, engine.get());
            std::optional<AsyncResult<Results>> result;
            withPrompt.translate({{"1", "Hello"}}, QString("en"), "ca", TranslationContext{},
                                 [&](AsyncResult<Results> r) { result = std::move(r); });
            QTRY_VERIFY(result.has_value());
            QCOMPARE(translationError(result->error()),
                     TranslationError::languagePackMissing(QString("en"), "ca"));
        }
        std::optional<AsyncResult<Results>> result;
        TranslationContext context{
            TranslationDiagnostics::begin("test", *TranslationEnvironment::unavailable()), {}};
        provider.translate({{"1", "Hello"}}, QString("en"), "ja", context,
                           [&](AsyncResult<Results> r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(translationError(result->error()), TranslationError::unsupportedPair(QString("en"), "ja"));
        QVERIFY(logHas("onDevice.packStatus") && logHas("unsupported ("));
        QVERIFY(engine->sessions.isEmpty());

        log.clear();
        result.reset();
        provider.translate({{"1", " "}}, QString("en"), "es", context,
                           [&](AsyncResult<Results> r) { result = std::move(r); });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(translationError(result->error()), TranslationError::nothingToTranslate());
        QVERIFY(log.isEmpty());
    }

    void providerWithoutSourceAndOddResponses() {
        OnDeviceTranslator provider(false, *host, engine.get());
        std::optional<AsyncResult<Results>> result;
        bool partial = false;
        TranslationContext context{
            TranslationDiagnostics::begin("test", *TranslationEnvironment::unavailable()), {}};
        provider.translate(
            {{"1", "Hola"}, {"2", "Adiós"}}, std::nullopt, "en", [&](const QString&) { partial = true; },
            context, [&](AsyncResult<Results> r) { result = std::move(r); });
        QVERIFY(logHas(QString::fromUtf8("skipped — source unknown, engine will detect")));
        QTRY_COMPARE(engine->batches.size(), size_t(1));
        engine->answerNext({{QString("1"), "Hola", "Hi", "es_ES", "en-US"},
                            {QString("1"), "Hola", "Hello", "es-Latn-ES", "en"},
                            {QString("9"), "x", "dropped", "es", "en"},
                            {std::nullopt, "y", "ignored", "es", "en"}});
        QVERIFY(result && result->hasValue());
        QCOMPARE(result->value(), (Results{{"1", "Hola", "Hello", QString("es-Latn"), "en"},
                                           {"2", QString::fromUtf8("Adiós"), QString::fromUtf8("Adiós"),
                                            std::nullopt, "en"}}));
        QVERIFY(!partial);
    }

    void errorMapping() {
        using K = OnDeviceTranslationError::Kind;
        const auto map = [](K kind) {
            return OnDeviceTranslator::map(std::make_exception_ptr(OnDeviceTranslationError(kind, "why")),
                                           QString("en"), "es");
        };
        QCOMPARE(map(K::unsupportedLanguagePairing), TranslationError::unsupportedPair(QString("en"), "es"));
        QCOMPARE(map(K::unableToIdentifyLanguage), TranslationError::languageUndetermined());
        QCOMPARE(map(K::nothingToTranslate), TranslationError::nothingToTranslate());
        QCOMPARE(map(K::notInstalled), TranslationError::languagePackMissing(QString("en"), "es"));
        QCOMPARE(map(K::cancelled), TranslationError::cancelled());
        QCOMPARE(map(K::other), TranslationError::provider("why"));
        QCOMPARE(OnDeviceTranslator::map(std::make_exception_ptr(TranslationError::cancelled()), std::nullopt,
                                         "es"),
                 TranslationError::cancelled());
        QCOMPARE(
            OnDeviceTranslator::map(std::make_exception_ptr(std::runtime_error("disk")), std::nullopt, "es"),
            TranslationError::provider("disk"));
        // What no mapping knows is named in the log, type and message.
        QCOMPARE(log.filter("on-device translation failed unexpectedly: std::runtime_error: disk").size(), 1);
        QCOMPARE(OnDeviceTranslator::map(std::make_exception_ptr(42), std::nullopt, "es"),
                 TranslationError::provider("Unknown error"));
        QCOMPARE(log.filter("on-device translation failed unexpectedly: int: (no message)").size(), 1);
    }

    void packStatus() {
        engine->statuses.insert({"en", "ca"}, Status::supported);
        engine->statuses.insert({"en", "ja"}, Status::unsupported);
        QCOMPARE(OnDeviceTranslationPacks::status("en", "es", engine.get()),
                 OnDeviceTranslationPacks::Status::installed);
        QCOMPARE(OnDeviceTranslationPacks::status("en", "ca", engine.get()),
                 OnDeviceTranslationPacks::Status::downloadable);
        QCOMPARE(OnDeviceTranslationPacks::status("en", "ja", engine.get()),
                 OnDeviceTranslationPacks::Status::unsupported);
    }

    void apertiumStatusFromModeFiles() {
        QTemporaryDir data;
        QDir(data.path()).mkpath("modes");
        for (const char* mode : {"eng-spa", "spa-eng_US"}) {
            QFile file(data.path() + "/modes/" + mode + ".mode");
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ApertiumTranslation apertium(data.path());
        QCOMPARE(apertium.status("en", "es"), Status::installed);
        QCOMPARE(apertium.status("en-GB", "es-MX"), Status::installed);
        QCOMPARE(apertium.installedMode("es", "en-US"), std::optional<QString>("spa-eng_US"));
        QCOMPARE(apertium.installedMode("es", "en"), std::optional<QString>());
        QCOMPARE(apertium.status("en", "ca"), Status::supported);
        QCOMPARE(apertium.status("es", "pt"), Status::supported);
        QCOMPARE(apertium.status("en", "ja"), Status::unsupported);
        QCOMPARE(apertium.status("en", "en"), Status::unsupported);
    }

    void apertiumPairsTable() {
        QCOMPARE(ApertiumPairs::apertiumCode("pt_BR"), std::optional<QString>("por"));
        QVERIFY(!ApertiumPairs::apertiumCode("ja"));
        QCOMPARE(ApertiumPairs::candidateModes("es", "pt"), (QStringList{"spa-por", "es-pt"}));
        QCOMPARE(ApertiumPairs::candidateModes("br", "fr"), (QStringList{"bre-fra", "br-fr"}));
        QCOMPARE(ApertiumPairs::packagedDirection("en", "es")->package, QStringLiteral("apertium-eng-spa"));
        QVERIFY(!ApertiumPairs::packagedDirection("fr", "br"));
    }

    void pipelineCommands() {
        const QString text = "lt-proc -z '/usr/share/a b/x.bin' | apertium-tagger -z -g $2 '/p.prob' | "
                             "lt-proc -z $1 '/g.bin'";
        const auto commands = ApertiumPipeline::parseCommands(text);
        QVERIFY(commands);
        QCOMPARE(commands->size(), 3);
        QCOMPARE(commands->at(0), (ApertiumPipeline::Command{"lt-proc", {"-z", "/usr/share/a b/x.bin"}}));
        QCOMPARE(commands->at(1), (ApertiumPipeline::Command{"apertium-tagger", {"-z", "-g", "/p.prob"}}));
        QCOMPARE(commands->at(2), (ApertiumPipeline::Command{"lt-proc", {"-z", "-n", "/g.bin"}}));
        for (const char* unsafe : {"a; rm x", "a $(b)", "a `b`", "a > f", "a && b", "a | | b", "a 'open",
                                   "a $HOME", "a \"$x\"", "", "''", "a -z | \"\" -g"})
            QVERIFY2(!ApertiumPipeline::parseCommands(unsafe), unsafe);
    }

    void streamEscaping() {
        const QString text = QString::fromUtf8("a [b] ^c$ d/e @f <g> {h} \\i \u00e9");
        const QByteArray stream = ApertiumPipeline::escaped(text + QChar(0));
        QCOMPARE(stream,
                 QString::fromUtf8("a \\[b\\] \\^c\\$ d\\/e \\@f \\<g\\> \\{h\\} \\\\i \u00e9").toUtf8());
        QCOMPARE(ApertiumPipeline::unescaped(stream), text);
    }

    // Apertium keeps the blank before a word its transfer drops: each line of the
    // translation starts as its source line does.
    void translatedLinesStartAsTheirSources_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dropped word on the last line") << "It is late.\nWe will meet at the canal at nine."
                                                       << " Es tarde.\n Cumpliremos en el canal en nueve."
                                                       << "Es tarde.\nCumpliremos en el canal en nueve.";
        QTest::newRow("indents kept") << "  We will go.\n\tThe cat."
                                      << "   Iremos.\n\tEl gato."
                                      << "  Iremos.\n\tEl gato.";
        QTest::newRow("blank line and inner blanks") << "Hi.\n\nWe  go."
                                                     << "Hola.\n\n Vamos  ."
                                                     << "Hola.\n\nVamos  .";
        QTest::newRow("lines that no longer pair up") << "a\nb"
                                                      << " x"
                                                      << " x";
    }
    void translatedLinesStartAsTheirSources() {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(QString, expected);
        QCOMPARE(ApertiumPipeline::withSourceIndents(source, translation), expected);
    }
};

QTEST_GUILESS_MAIN(TestTranslationOnDevice)
#include "tst_OnDevice.moc"
