#include "ScriptedHttpServer.h"
#include "core/translation/TranslationError.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/localization/Localization.h"
#include "support/ScopedBackend.h"
#include "translation/CloudTranslationProvider.h"
#include "translation/EventStreamLines.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Provider = CloudTranslationProvider;
using Backend = Provider::Backend;
using Results = TranslationProviding::Results;

namespace {

QJsonObject chatReply(const QString& content) {
    return {{"choices",
             QJsonArray{QJsonObject{{"message", QJsonObject{{"role", "assistant"}, {"content", content}}}}}}};
}

QByteArray sse(const QByteArray& json) {
    return "data: " + json + "\n\n";
}

TranslationError errorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& e) {
        return e;
    } catch (...) {
    }
    return TranslationError::provider("not a TranslationError");
}

QList<TranslationRequest> requests(const QStringList& texts) {
    QList<TranslationRequest> list;
    for (qsizetype i = 0; i < texts.size(); ++i)
        list.append({QString::number(i + 1), texts[i]});
    return list;
}

} // namespace

class TestTranslationCloud : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> server;
    std::shared_ptr<CloudSession> session;
    QStringList log;

    Provider chat(const QString& key = "sk-test") {
        return Provider(Backend::openAICompatible(server->url("/v1/").toString(), "gpt-test"), key, "",
                        session);
    }
    Provider anthropic() {
        return Provider(Backend::anthropic(server->url("/v1").toString(), "claude-test"), "sk-ant", "",
                        session);
    }
    Provider deepL(bool free = true) { return Provider(Backend::deepL(free), "dl-key", "", session); }

    std::optional<AsyncResult<Results>> translate(Provider& provider, const QList<TranslationRequest>& list,
                                                  const std::optional<QString>& source, const QString& target,
                                                  TranslationProviding::PartialCallback onPartial = {},
                                                  TranslationContext context = {}) {
        if (!context.run)
            context.run = TranslationDiagnostics::begin("test", *TranslationEnvironment::unavailable());
        std::optional<AsyncResult<Results>> result;
        provider.translate(list, source, target, std::move(onPartial), context,
                           [&](AsyncResult<Results> r) { result = std::move(r); });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
            return std::nullopt;
        return result;
    }

    QString joinedLog() const { return log.join(QString()); }

    std::unique_ptr<ScopedBackend<Scheduler, ManualScheduler>> scheduler;

private slots:
    void init() {
        scheduler = std::make_unique<ScopedBackend<Scheduler, ManualScheduler>>();
        server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(server->isListening());
        session = std::make_shared<CloudSession>();
        session->trustOnlyForTesting({ScriptedHttpServer::certificate()});
        session->redirectOriginForTesting(QUrl("https://api-free.deepl.com"), server->url());
        session->redirectOriginForTesting(QUrl("https://api.deepl.com"), server->url());
        log.clear();
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) { log.append(line); });
    }
    void cleanup() {
        TranslationDiagnostics::setEchoForTesting(nullptr);
        session.reset();
        server.reset();
        scheduler.reset();
    }

    void endpointURLs_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("chat");
        QTest::addColumn<QString>("messages");
        QTest::newRow("bare host") << "api.example.com"
                                   << "https://api.example.com/chat/completions"
                                   << "https://api.example.com/messages";
        QTest::newRow("version path and slash") << " https://api.example.com/v1/ \n"
                                                << "https://api.example.com/v1/chat/completions"
                                                << "https://api.example.com/v1/messages";
        QTest::newRow("full URL") << "http://127.0.0.1:8080/v1/chat/completions/"
                                  << "http://127.0.0.1:8080/v1/chat/completions"
                                  << "http://127.0.0.1:8080/v1/chat/completions/messages";
        QTest::newRow("messages already") << "https://api.anthropic.com/v1/messages/"
                                          << "https://api.anthropic.com/v1/messages/chat/completions"
                                          << "https://api.anthropic.com/v1/messages";
        QTest::newRow("blank") << "   "
                               << ""
                               << "";
        QTest::newRow("not a URL") << "http://exa mple.com"
                                   << ""
                                   << "";
        QTest::newRow("scheme in capitals") << "HTTPS://api.example.com"
                                            << "https://api.example.com/chat/completions"
                                            << "https://api.example.com/messages";
        QTest::newRow("a scheme other than the web's") << "file://localhost/etc/keys"
                                                       << ""
                                                       << "";
    }
    void endpointURLs() {
        QFETCH(QString, endpoint);
        QFETCH(QString, chat);
        QFETCH(QString, messages);
        QCOMPARE(Provider::chatCompletionsURL(endpoint).value_or(QUrl()).toString(), chat);
        QCOMPARE(Provider::anthropicMessagesURL(endpoint).value_or(QUrl()).toString(), messages);
    }

    void parseStringArray_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("parsed");
        QTest::newRow("fenced with tag and trailer")
            << "```json\n[\"Hola\", \"Mundo\"]\n```\nHope this helps." << 2 << QStringList{"Hola", "Mundo"};
        QTest::newRow("sentence then array")
            << "Here you go: [\"Uno\", \"Dos\"]" << 2 << QStringList{"Uno", "Dos"};
        QTest::newRow("three for two") << "[\"a\", \"b\", \"c\"]" << 2 << QStringList{};
        QTest::newRow("curly quotes")
            << QString::fromUtf8("  “Hola mundo”  ") << 1 << QStringList{"Hola mundo"};
        QTest::newRow("number element") << "[\"uno\", 2]" << 2 << QStringList{"uno", "2"};
        QTest::newRow("single array") << "[\"Hola\"]" << 1 << QStringList{"Hola"};
        QTest::newRow("prose with a bracketed number")
            << "Chapter [3] begins here." << 1 << QStringList{"Chapter [3] begins here."};
        QTest::newRow("prose for a batch") << "no array here" << 2 << QStringList{};
        QTest::newRow("preamble before one string")
            << "Here you go: [\"Hallo\"]" << 1 << QStringList{"Hallo"};
        QTest::newRow("preamble before a fenced array")
            << "Sure.\n```json\n[\"Hallo Welt\"]\n```" << 1 << QStringList{"Hallo Welt"};
        QTest::newRow("preamble before two strings stays text")
            << "Options: [\"Hallo\", \"Hi\"]" << 1 << QStringList{"Options: [\"Hallo\", \"Hi\"]"};
        QTest::newRow("preamble before a number array stays text")
            << "See note [\"a\" , 3]" << 1 << QStringList{"See note [\"a\" , 3]"};
        QTest::newRow("bracketed words in prose stay text")
            << "Press [Enter] to go on" << 1 << QStringList{"Press [Enter] to go on"};
    }
    void parseStringArray() {
        QFETCH(QString, reply);
        QFETCH(int, count);
        QFETCH(QStringList, parsed);
        QCOMPARE(Provider::parseStringArray(reply, count), parsed);
    }

    void promptsAndNames() {
        QCOMPARE(Provider::languageName("de"), QStringLiteral("German"));
        QCOMPARE(Provider::languageName("xx-unknown"), QStringLiteral("xx-unknown"));
        QCOMPARE(
            Provider::systemPrompt(std::nullopt, "de"),
            QStringLiteral(
                "You are a professional translator. Translate each string in the user's JSON array into "
                "German. Preserve line breaks, numbers, code, URLs, product names and placeholders "
                "exactly. Do not add explanations or notes. Reply with ONLY a JSON array of strings, the "
                "same length and order as the input."));
        QVERIFY(Provider::streamingSystemPrompt(QString("fr"), "de")
                    .startsWith("You are a professional translator. Translate the user's text from French "
                                "into German. "));
        QVERIFY(Provider::streamingSystemPrompt(QString("fr"), "de")
                    .endsWith(QString::fromUtf8(
                        "Reply with ONLY the translation — no quotes, no JSON, no explanations, no notes.")));
        QCOMPARE(Provider::anthropicMaxTokens(requests(QStringList(4, QString(50, 'a')))), 1024);
        QCOMPARE(Provider::anthropicMaxTokens(requests({QString(1000, 'a')})), 4000);
        QCOMPARE(Provider::anthropicMaxTokens(requests({QString(3000, 'a')})), 8192);
        QCOMPARE(Provider::jsonArrayText({"a/b", "c\"d"}), QByteArray("[\"a\\/b\",\"c\\\"d\"]"));
    }

    void deepLCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::newRow("en-GB") << "en-GB"
                               << "EN-US"
                               << "EN";
        QTest::newRow("pt-PT") << "pt-PT"
                               << "PT-BR"
                               << "PT";
        QTest::newRow("zh-Hant") << "zh-Hant"
                                 << "ZH-HANT"
                                 << "ZH";
        QTest::newRow("zh-Hans") << "zh-Hans"
                                 << "ZH-HANS"
                                 << "ZH";
        QTest::newRow("zh-CN") << "zh-CN"
                               << "ZH-HANS"
                               << "ZH";
        QTest::newRow("sr-Latn") << "sr-Latn"
                                 << "SR-LATN"
                                 << "SR-LATN";
        QTest::newRow("de") << "de"
                            << "DE"
                            << "DE";
    }
    void deepLCodes() {
        QFETCH(QString, code);
        QFETCH(QString, target);
        QFETCH(QString, source);
        QCOMPARE(Provider::deepLCode(code, true), target);
        QCOMPARE(Provider::deepLCode(code, false), source);
    }

    void namesAndLimits() {
        QCOMPARE(chat().id(), QStringLiteral("openai-compatible"));
        QCOMPARE(anthropic().id(), QStringLiteral("anthropic"));
        QCOMPARE(deepL().id(), QStringLiteral("deepl"));
        QCOMPARE(Provider(Backend::openAICompatible("https://other.example/v1", "my-model"), "k", "")
                     .displayName(),
                 QStringLiteral("my-model"));
        QCOMPARE(Provider(Backend::openAICompatible("https://api.deepseek.com", "m"), "k", "").displayName(),
                 QStringLiteral("DeepSeek"));
        QCOMPARE(Provider(Backend::openAICompatible("https://api.openai.com/v1", "m"), "k", "").displayName(),
                 QStringLiteral("OpenAI"));
        QCOMPARE(Provider(Backend::openAICompatible("https://x", ""), "k", "").displayName(),
                 L("translate.kind.openai"));
        QCOMPARE(Provider(Backend::anthropic("https://x", ""), "k", "").displayName(),
                 QStringLiteral("Claude"));
        QCOMPARE(Provider(Backend::deepL(true), "k", "Mine").displayName(), QStringLiteral("Mine"));
        const auto configuration = TranslationProviderConfiguration::make(
            "c", "", TranslationProviderConfiguration::Kind::anthropic, "e", "m", false);
        QCOMPARE(Provider(configuration, "k").backend(), Backend::anthropic("e", "m"));
        QCOMPARE(Provider(configuration, "k").providerName(), L("translate.kind.anthropic"));

        const auto chatLimits = Provider::limits(Backend::openAICompatible("", ""));
        auto sizes = [](const QList<QList<TranslationRequest>>& batches) {
            QList<qsizetype> list;
            for (const auto& batch : batches)
                list.append(batch.size());
            return list;
        };
        QCOMPARE(sizes(Provider::split(requests(QStringList(5, QString(100, 'a'))), chatLimits)),
                 (QList<qsizetype>{4, 1}));
        QCOMPARE(sizes(Provider::split(requests(QStringList(3, QString(500, 'a'))), chatLimits)),
                 (QList<qsizetype>{1, 1, 1}));
        QCOMPARE(sizes(Provider::split(requests({QString(2000, 'a')}), chatLimits)), (QList<qsizetype>{1}));
        QCOMPARE(sizes(Provider::split(requests(QStringList(120, "word")),
                                       Provider::limits(Backend::deepL(true)))),
                 (QList<qsizetype>{50, 50, 20}));
        QVERIFY(Provider::split({}, chatLimits).isEmpty());
        QCOMPARE(Provider::maxInFlight(Backend::deepL(false)), 2);
        QCOMPARE(Provider::maxInFlight(Backend::anthropic("", "")), 4);
    }

    void statusChecks_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("204") << 204 << QByteArray() << QString();
        QTest::newRow("299") << 299 << QByteArray() << QString();
        QTest::newRow("not HTTP") << 0 << QByteArray("x") << QString();
        QTest::newRow("500 error object") << 500 << QByteArray(R"({"error":{"message":"model overloaded"}})")
                                          << "HTTP 500: model overloaded";
        QTest::newRow("400 top-level message")
            << 400 << QByteArray(R"({"message":"bad field"})") << "HTTP 400: bad field";
        QTest::newRow("502 html") << 502 << QByteArray("<html>" + QByteArray(400, 'x'))
                                  << "HTTP 502: <html>" + QString(294, 'x');
        QTest::newRow("cut character") << 503 << QByteArray(299, 'a') + QString::fromUtf8("é").toUtf8()
                                       << "HTTP 503: " + QString(299, 'a') + QChar(0xFFFD);
        QTest::newRow("401 JSON") << 401 << QByteArray(R"({"error":{"message":"Invalid key"}})")
                                  << L("translate.error.unauthorized");
        QTest::newRow("403") << 403 << QByteArray() << L("translate.error.unauthorized");
        QTest::newRow("429") << 429 << QByteArray() << L("translate.error.quota");
        QTest::newRow("456") << 456 << QByteArray() << L("translate.error.quota");
        QTest::newRow("300") << 300 << QByteArray() << "HTTP 300: ";
        QTest::newRow("199") << 199 << QByteArray() << "HTTP 199: ";
    }
    void statusChecks() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        try {
            Provider::checkStatus(status, body);
            QVERIFY(message.isEmpty());
        } catch (const TranslationError& error) {
            QCOMPARE(error, TranslationError::provider(message));
        }
    }

    void chatBatch() {
        server->replyJson(chatReply("[\"Hola\", \"https://a.example/x\"]"));
        Provider provider = chat();
        const auto result =
            translate(provider, requests({"Hello", "https://a.example/x"}), std::nullopt, "es");
        QVERIFY(result && result->hasValue());
        QCOMPARE(result->value(),
                 (Results{{"1", "Hello", "Hola", std::nullopt, "es"},
                          {"2", "https://a.example/x", "https://a.example/x", std::nullopt, "es"}}));
        const auto& request = server->received().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer sk-test"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QVERIFY(!request.headers.contains("cookie"));
        const QJsonObject body = request.json();
        QCOMPARE(body.value("model").toString(), QStringLiteral("gpt-test"));
        QCOMPARE(body.value("temperature").toDouble(), 0.0);
        QVERIFY(request.body.contains("\"temperature\":0"));
        const QJsonArray messages = body.value("messages").toArray();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].toObject().value("role").toString(), QStringLiteral("system"));
        QCOMPARE(messages[0].toObject().value("content").toString(),
                 Provider::systemPrompt(std::nullopt, "es"));
        QCOMPARE(messages[1].toObject().value("content").toString(),
                 QStringLiteral(R"(["Hello","https:\/\/a.example\/x"])"));
        QVERIFY(joinedLog().contains("cloud.plan") && joinedLog().contains("1 batch(es), up to 4 in flight"));
        QVERIFY(joinedLog().contains(QString::fromUtf8("2 segment(s), 24 char(s) — sending")));
        QVERIFY(QRegularExpression(
                    QString::fromUtf8(R"(cloud\.http +\+.*127\.0\.0\.1 \d+→\d+ bytes in \d+ms status=200)"))
                    .match(joinedLog())
                    .hasMatch());
        QVERIFY(joinedLog().contains("answered in"));
    }

    void chatFailures() {
        Provider provider = chat();
        server->replyJson({{"error", QJsonObject{{"message", "model not found"}}}});
        QCOMPARE(errorOf(translate(provider, requests({"Hi"}), std::nullopt, "es")->error()),
                 TranslationError::provider("model not found"));
        server->replyJson(chatReply("[\"a\",\"b\",\"c\"]"));
        QCOMPARE(errorOf(translate(provider, requests({"Hi", "Yo"}), std::nullopt, "es")->error()),
                 TranslationError::provider(L("translate.error.malformed")));
        server->reply(200, "not json");
        QCOMPARE(errorOf(translate(provider, requests({"Hi"}), std::nullopt, "es")->error()),
                 TranslationError::provider(L("translate.error.malformed")));
        server->reply(401, R"({"error":{"message":"bad key"}})");
        QCOMPARE(errorOf(translate(provider, requests({"Hi"}), std::nullopt, "es")->error()),
                 TranslationError::provider(L("translate.error.unauthorized")));
        server->reply(500, R"({"error":{"message":"Incorrect API key provided: sk-test"}})");
        const TranslationError quoted =
            errorOf(translate(provider, requests({"Hi"}), std::nullopt, "es")->error());
        QVERIFY(quoted.message().startsWith("HTTP 500: Incorrect API key provided: "));
        QVERIFY(!quoted.message().contains("sk-test"));
        Provider bad(Backend::openAICompatible("  ", "m"), "k", "", session);
        QCOMPARE(errorOf(translate(bad, requests({"Hi"}), std::nullopt, "es")->error()),
                 TranslationError::provider(L("translate.error.badEndpoint")));
        Provider keyless = chat("");
        QCOMPARE(errorOf(translate(keyless, requests({" "}), std::nullopt, "es")->error()),
                 TranslationError::missingCredentials());
        QCOMPARE(errorOf(translate(provider, requests({" ", "\n"}), std::nullopt, "es")->error()),
                 TranslationError::nothingToTranslate());
        for (const QString& line : log)
            QVERIFY(!line.contains("sk-test"));
    }

    void anthropicBatch() {
        server->replyJson({{"content", QJsonArray{QJsonObject{{"type", "thinking"}, {"text", "[\"no\"]"}},
                                                  QJsonObject{{"type", "text"}, {"text", "[\"Bonjour\", "}},
                                                  QJsonObject{{"type", "text"}, {"text", "\"Monde\"]"}}}}});
        Provider provider = anthropic();
        const auto result = translate(provider, requests({"Hello", "World"}), QString("en"), "fr");
        QVERIFY(result && result->hasValue());
        QCOMPARE(result->value().at(1), (TranslationResult{"2", "World", "Monde", QString("en"), "fr"}));
        const auto& request = server->received().first();
        QCOMPARE(request.path, QByteArray("/v1/messages"));
        QCOMPARE(request.headers.value("x-api-key"), QByteArray("sk-ant"));
        QCOMPARE(request.headers.value("anthropic-version"), QByteArray("2023-06-01"));
        QVERIFY(!request.headers.contains("authorization"));
        const QJsonObject body = request.json();
        QCOMPARE(body.value("max_tokens").toInt(), 1024);
        QCOMPARE(body.value("system").toString(), Provider::systemPrompt(QString("en"), "fr"));
        QCOMPARE(body.value("messages").toArray().size(), 1);
        QCOMPARE(body.value("messages").toArray()[0].toObject().value("content").toString(),
                 QStringLiteral(R"(["Hello","World"])"));

        server->replyJson({{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", ""}}}}});
        QCOMPARE(errorOf(translate(provider, requests({"Hi"}), std::nullopt, "fr")->error()),
                 TranslationError::provider(L("translate.error.malformed")));
    }

    void deepLExchange() {
        server->replyJson(
            {{"translations", QJsonArray{QJsonObject{{"detected_source_language", "DE"}, {"text", "Hello"}},
                                         QJsonObject{{"detected_source_language", "DE"}}}}});
        Provider provider = deepL(true);
        int partials = 0;
        const auto result = translate(provider, requests({"Hallo", "", "  ", "Welt"}), std::nullopt, "en-GB",
                                      [&](const QString&) { ++partials; });
        QVERIFY(result && result->hasValue());
        QCOMPARE(result->value(), (Results{{"1", "Hallo", "Hello", QString("de"), "en-GB"},
                                           {"2", "", "", std::nullopt, "en-GB"},
                                           {"3", "  ", "  ", std::nullopt, "en-GB"},
                                           {"4", "Welt", "Welt", QString("de"), "en-GB"}}));
        QCOMPARE(partials, 0);
        const auto& request = server->received().first();
        QCOMPARE(request.path, QByteArray("/v2/translate"));
        QCOMPARE(request.headers.value("authorization"), QByteArray("DeepL-Auth-Key dl-key"));
        const QJsonObject body = request.json();
        QCOMPARE(body.value("text").toArray(), (QJsonArray{"Hallo", "Welt"}));
        QCOMPARE(body.value("target_lang").toString(), QStringLiteral("EN-US"));
        QVERIFY(!body.contains("source_lang"));
        QVERIFY(joinedLog().contains(QString::fromUtf8("api-free.deepl.com ")));

        Provider pro = deepL(false);
        server->replyJson(
            {{"translations", QJsonArray{QJsonObject{{"detected_source_language", "FR"}, {"text", "Olá"}}}}});
        const auto withSource = translate(pro, requests({"Bonjour"}), QString("de"), "pt-PT");
        QCOMPARE(withSource->value().first().sourceLanguage, std::optional<QString>("de"));
        QCOMPARE(server->received().last().json().value("source_lang").toString(), QStringLiteral("DE"));
        QCOMPARE(server->received().last().json().value("target_lang").toString(), QStringLiteral("PT-BR"));
        QVERIFY(joinedLog().contains(QString::fromUtf8(" api.deepl.com ")));

        server->replyJson(
            {{"translations", QJsonArray{QJsonObject{{"text", "a"}}, QJsonObject{{"text", "b"}}}}});
        QCOMPARE(errorOf(translate(pro, requests({"x", "y", "z"}), std::nullopt, "de")->error()),
                 TranslationError::provider(L("translate.error.malformed")));
        server->reply(456, R"({"message":"Quota exceeded"})");
        QCOMPARE(errorOf(translate(pro, requests({"x"}), std::nullopt, "de")->error()),
                 TranslationError::provider(L("translate.error.quota")));
    }

    void deepLBatchesTwoAtATime() {
        for (int i = 0; i < 3; ++i)
            server->replyLater(200, [&] {
                QJsonArray translations;
                for (int j = 0; j < (i < 2 ? 50 : 20); ++j)
                    translations.append(QJsonObject{{"text", QString("t%1").arg(i)}});
                return QJsonDocument(QJsonObject{{"translations", translations}})
                    .toJson(QJsonDocument::Compact);
            }());
        Provider provider = deepL();
        std::optional<AsyncResult<Results>> result;
        provider.translate(
            requests(QStringList(120, "word")), QString("en"), "de",
            TranslationContext{TranslationDiagnostics::begin("test", *TranslationEnvironment::unavailable()),
                               {}},
            [&](AsyncResult<Results> r) { result = std::move(r); });
        QTRY_COMPARE(server->received().size(), 2);
        QTest::qWait(100);
        QCOMPARE(server->received().size(), 2);
        QVERIFY(joinedLog().contains("3 batch(es), up to 2 in flight"));
        server->releaseDeferred();
        QTRY_COMPARE(server->received().size(), 3);
        QCOMPARE(server->received().last().json().value("text").toArray().size(), 20);
        server->releaseDeferred();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->value().size(), 120);
        QCOMPARE(result->value().last().targetText, QStringLiteral("t2"));
    }

    void streamsOneSegment() {
        server->stream({{0, ": keep-alive\n\nevent: message\n"},
                        {0, sse(R"({"choices":[{"delta":{"role":"assistant","content":null}}]})")},
                        {0, sse(R"({"choices":[{"delta":{"content":"Hola"}}]})")},
                        {10, sse(R"({"choices":[{"delta":{"content":" mundo "}}]})")},
                        {0, "data: [DONE]\n\n"}});
        Provider provider = chat();
        QStringList partials;
        const auto result = translate(provider, {{"7", "Hello world"}, {"8", " "}}, QString("en"), "es",
                                      [&](const QString& text) { partials.append(text); });
        QVERIFY(result && result->hasValue());
        QCOMPARE(result->value(), (Results{{"7", "Hello world", "Hola mundo", QString("en"), "es"}}));
        QCOMPARE(partials, (QStringList{"Hola", "Hola mundo"}));
        const auto& request = server->received().first();
        QCOMPARE(request.headers.value("accept"), QByteArray("text/event-stream"));
        const QJsonObject body = request.json();
        QCOMPARE(body.value("stream").toBool(), true);
        QCOMPARE(body.value("messages").toArray()[1].toObject().value("content").toString(),
                 QStringLiteral("Hello world"));
        QCOMPARE(body.value("messages").toArray()[0].toObject().value("content").toString(),
                 Provider::streamingSystemPrompt(QString("en"), "es"));
        QVERIFY(joinedLog().contains("cloud.stream.first"));
        QVERIFY(joinedLog().contains("10 char(s) in"));
    }

    void streamsAnthropicEvents() {
        server->stream(
            {{0, "event: message_start\n" + sse(R"({"type":"message_start","message":{}})")},
             {0, sse(R"({"type":"content_block_start","index":0})")},
             {0, sse(R"({"type":"error","error":{"type":"overloaded","message":"busy for sk-ant"}})")},
             {0, sse(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"Bon"}})")},
             {0, sse(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"jour"}})")},
             {0, sse(R"({"type":"message_stop"})")}});
        Provider provider = anthropic();
        QStringList partials;
        const auto result = translate(provider, {{"1", "Hello"}}, std::nullopt, "fr",
                                      [&](const QString& t) { partials.append(t); });
        QVERIFY(result && result->hasValue());
        QCOMPARE(result->value().first().targetText, QStringLiteral("Bonjour"));
        QCOMPARE(partials.last(), QStringLiteral("Bonjour"));
        const QJsonObject body = server->received().first().json();
        QCOMPARE(body.value("max_tokens").toInt(), 1024);
        QVERIFY(!body.contains("temperature"));
        QVERIFY(joinedLog().contains("note  stream error: busy for "));
        QVERIFY(!joinedLog().contains("sk-ant"));

        server->stream({{0, "data: [DONE]\n\n"}});
        QCOMPARE(
            errorOf(
                translate(provider, {{"1", "Hello"}}, std::nullopt, "fr", [](const QString&) {})->error()),
            TranslationError::provider(L("translate.error.malformed")));
        server->stream({{0, R"({"error":{"message":"slow down"}})"}}, 429);
        QCOMPARE(
            errorOf(
                translate(provider, {{"1", "Hello"}}, std::nullopt, "fr", [](const QString&) {})->error()),
            TranslationError::provider(L("translate.error.quota")));
    }

    // A service that sends a line without end is not read into memory without bound: the
    // reading stops at the line limit with an error, though the stream goes on and ends well.
    void streamStopsAtALineWithoutEnd() {
        const QByteArray endless = "data: " + QByteArray(64 * 1024, 'x');
        QList<std::pair<int, QByteArray>> chunks{{0, sse(R"({"choices":[{"delta":{"content":"Hola"}}]})")}};
        for (qsizetype sent = 0; sent <= EventStreamLines::maxLineBytes; sent += endless.size())
            chunks.append({0, endless});
        chunks.append(
            {0, "\n\n" + sse(R"({"choices":[{"delta":{"content":" mundo"}}]})") + "data: [DONE]\n\n"});
        server->stream(chunks);
        Provider provider = chat();
        QStringList partials;
        const auto result = translate(provider, {{"1", "Hello world"}}, QString("en"), "es",
                                      [&](const QString& text) { partials.append(text); });
        QVERIFY(result && !result->hasValue());
        QCOMPARE(errorOf(result->error()), TranslationError::provider(L("translate.error.malformed")));
        QCOMPARE(partials, QStringList{"Hola"});
        QVERIFY(joinedLog().contains("stream line longer than 1048576 bytes: reading stopped"));
    }

    void cancellation() {
        server->hold();
        Provider provider = chat();
        TranslationContext context{
            TranslationDiagnostics::begin("test", *TranslationEnvironment::unavailable()), {}};
        std::optional<AsyncResult<Results>> result;
        provider.translate(requests({"Hello"}), std::nullopt, "es", context,
                           [&](AsyncResult<Results> r) { result = std::move(r); });
        QTRY_COMPARE(server->received().size(), 1);
        context.cancellation.cancel();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(errorOf(result->error()), TranslationError::cancelled());
        QVERIFY(!joinedLog().contains("cloud.http"));
    }

    void transportFailure() {
        Provider provider(Backend::openAICompatible("http://127.0.0.1:1/v1", "m"), "k", "", session);
        const auto result = translate(provider, requests({"Hello"}), std::nullopt, "es");
        QVERIFY(result && !result->hasValue());
        const TranslationError error = errorOf(result->error());
        QCOMPARE(error.errorCase(), TranslationError::Case::network);
        QVERIFY(!error.message().isEmpty());
        QVERIFY(error.isTransient());

        // A client that was not told to trust the test server's certificate refuses it.
        Provider stranger(Backend::openAICompatible(server->url("/v1").toString(), "m"), "k", "",
                          std::make_shared<CloudSession>());
        server->replyJson(chatReply("Hola"));
        const auto refused = translate(stranger, requests({"Hello"}), std::nullopt, "es");
        QVERIFY(refused && !refused->hasValue());
        QCOMPARE(errorOf(refused->error()).errorCase(), TranslationError::Case::network);
        QVERIFY(server->received().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTranslationCloud)
#include "tst_Cloud.moc"
