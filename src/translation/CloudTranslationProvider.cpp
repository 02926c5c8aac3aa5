#include "translation/CloudTranslationProvider.h"

#include "core/text/Graphemes.h"
#include "core/translation/TranslationError.h"
#include "platform/Scheduler.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationDiagnostics.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

using Kind = CloudTranslationProvider::Backend::Kind;

TranslationError malformed() {
    return TranslationError::provider(L(QStringLiteral("translate.error.malformed")));
}
TranslationError badEndpoint() {
    return TranslationError::provider(L(QStringLiteral("translate.error.badEndpoint")));
}

qsizetype characterCount(const QList<TranslationRequest>& requests) {
    qsizetype characters = 0;
    for (const auto& request : requests)
        characters += Graphemes::count(request.text);
    return characters;
}

QString msSince(const QElapsedTimer& timer) {
    return QString::number(timer.nsecsElapsed() / 1e6, 'f', 0);
}

// Completes from the event loop, so that a call never completes inside itself.
template <typename T> void later(AsyncCallback<T> done, AsyncResult<T> result) {
    QTimer::singleShot(
        0, [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
}

QStringList texts(const QList<TranslationRequest>& batch) {
    QStringList list;
    for (const auto& request : batch)
        list.append(request.text);
    return list;
}

} // namespace

CloudTranslationProvider::CloudTranslationProvider(const TranslationProviderConfiguration& configuration,
                                                   const QString& apiKey,
                                                   std::shared_ptr<CloudSession> session) {
    using ConfigKind = TranslationProviderConfiguration::Kind;
    Backend backend;
    if (configuration.kind == ConfigKind::anthropic)
        backend = Backend::anthropic(configuration.endpoint, configuration.model);
    else if (configuration.kind == ConfigKind::deepL)
        backend = Backend::deepL(configuration.deepLUsesFreeAPI);
    else
        backend = Backend::openAICompatible(configuration.endpoint, configuration.model);
    const QString name = configuration.displayName([](const QString& key) { return L(key); });
    data_ = std::make_shared<const Data>(
        Data{backend, apiKey, name, session ? std::move(session) : std::make_shared<CloudSession>()});
}

CloudTranslationProvider::CloudTranslationProvider(const Backend& backend, const QString& apiKey,
                                                   const QString& providerName,
                                                   std::shared_ptr<CloudSession> session)
    : data_(std::make_shared<const Data>(Data{
          backend, apiKey, providerName, session ? std::move(session) : std::make_shared<CloudSession>()})) {}

QString CloudTranslationProvider::id() const {
    switch (data_->backend.kind) {
    case Kind::openAICompatible:
        return QStringLiteral("openai-compatible");
    case Kind::anthropic:
        return QStringLiteral("anthropic");
    case Kind::deepL:
        return QStringLiteral("deepl");
    }
    return {};
}

QString CloudTranslationProvider::displayName() const {
    if (!data_->providerName.isEmpty())
        return data_->providerName;
    const Backend& backend = data_->backend;
    switch (backend.kind) {
    case Kind::openAICompatible:
        if (backend.endpoint.contains(QLatin1String("deepseek")))
            return QStringLiteral("DeepSeek");
        if (backend.endpoint.contains(QLatin1String("openai.com")))
            return QStringLiteral("OpenAI");
        return backend.model.isEmpty() ? L(QStringLiteral("translate.kind.openai")) : backend.model;
    case Kind::anthropic:
        return backend.model.isEmpty() ? QStringLiteral("Claude") : backend.model;
    case Kind::deepL:
        return QStringLiteral("DeepL");
    }
    return {};
}

CloudTranslationProvider::BatchLimits CloudTranslationProvider::limits(const Backend& backend) {
    return backend.kind == Kind::deepL ? BatchLimits{50, 20000} : BatchLimits{4, 900};
}

int CloudTranslationProvider::maxInFlight(const Backend& backend) {
    return backend.kind == Kind::deepL ? 2 : 4;
}

QList<QList<TranslationRequest>> CloudTranslationProvider::split(const QList<TranslationRequest>& requests,
                                                                 BatchLimits limits) {
    QList<QList<TranslationRequest>> batches;
    QList<TranslationRequest> current;
    qsizetype characters = 0;
    for (const auto& request : requests) {
        const qsizetype count = Graphemes::count(request.text);
        if (!current.isEmpty() &&
            (current.size() >= limits.maxSegments || characters + count > limits.maxCharacters)) {
            batches.append(current);
            current.clear();
            characters = 0;
        }
        current.append(request);
        characters += count;
    }
    if (!current.isEmpty())
        batches.append(current);
    return batches;
}

std::exception_ptr CloudTranslationProvider::redacted(const std::exception_ptr& error,
                                                      const QString& apiKey) {
    if (apiKey.isEmpty())
        return error;
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& translationError) {
        if (!translationError.message().contains(apiKey))
            return error;
        QString message = translationError.message();
        message.replace(apiKey, QStringLiteral("\u2022\u2022\u2022"));
        if (translationError.errorCase() == TranslationError::Case::network)
            return std::make_exception_ptr(TranslationError::network(message));
        if (translationError.errorCase() == TranslationError::Case::provider)
            return std::make_exception_ptr(TranslationError::provider(message));
    } catch (...) {
    }
    return error;
}

void CloudTranslationProvider::translate(const QList<TranslationRequest>& requests,
                                         const std::optional<QString>& source, const QString& target,
                                         PartialCallback onPartial, const TranslationContext& context,
                                         Completion done) {
    QList<TranslationRequest> kept;
    for (const auto& request : requests)
        if (!request.text.trimmed().isEmpty())
            kept.append(request);
    if (!onPartial || kept.size() != 1 || data_->backend.kind == Kind::deepL)
        return translate(requests, source, target, context, std::move(done));
    if (data_->apiKey.isEmpty())
        return later(std::move(done), AsyncResult<Results>::failure(TranslationError::missingCredentials()));
    const TranslationRequest request = kept.first();
    streamOne(
        data_, request.text, source, target, std::move(onPartial), context,
        [request, source, target, done = std::move(done)](AsyncResult<QString> text) {
            if (!text.hasValue()) {
                done(AsyncResult<Results>::failure(text.error()));
                return;
            }
            done(AsyncResult<Results>::success({{request.id, request.text, text.value(), source, target}}));
        });
}

void CloudTranslationProvider::translate(const QList<TranslationRequest>& requests,
                                         const std::optional<QString>& source, const QString& target,
                                         const TranslationContext& context, Completion done) {
    if (data_->apiKey.isEmpty())
        return later(std::move(done), AsyncResult<Results>::failure(TranslationError::missingCredentials()));
    translateBatches(data_, requests, source, target, context, std::move(done));
}

void CloudTranslationProvider::translateBatches(DataPointer data, const QList<TranslationRequest>& requests,
                                                const std::optional<QString>& source, const QString& target,
                                                const TranslationContext& context, Completion done) {
    QList<TranslationRequest> kept;
    for (const auto& request : requests)
        if (!request.text.trimmed().isEmpty())
            kept.append(request);
    if (kept.isEmpty())
        return later(std::move(done), AsyncResult<Results>::failure(TranslationError::nothingToTranslate()));
    const auto batches = split(kept, limits(data->backend));
    const int inFlightLimit = maxInFlight(data->backend);
    TranslationDiagnostics::stage(
        context.run, QStringLiteral("cloud.plan"),
        QStringLiteral("%1 batch(es), up to %2 in flight").arg(batches.size()).arg(inFlightLimit));

    // The group: batches start in order, at most `inFlightLimit` at a time; results are
    // merged as each completes; the first failure cancels the rest and ends the call
    // once they have ended.
    struct Group {
        QList<QList<TranslationRequest>> batches;
        qsizetype nextBatch = 0;
        int running = 0;
        QHash<QString, TranslationResult> table;
        std::exception_ptr failure;
        QList<CancellationToken> tokens;
        CancellationToken caller;
        quint64 callerHandler = 0;
        Completion done;
        std::function<void()> startNext;
    };
    auto group = std::make_shared<Group>();
    group->batches = batches;
    group->caller = context.cancellation;
    group->done = std::move(done);
    std::weak_ptr<Group> weak = group;
    group->callerHandler = context.cancellation.onCancel([weak] {
        if (auto live = weak.lock())
            for (auto& token : live->tokens)
                token.cancel();
    });
    auto finishIfDone = [requests, source, target, weak] {
        auto live = weak.lock();
        if (!live || live->running > 0 || (live->nextBatch < live->batches.size() && !live->failure))
            return;
        live->caller.removeHandler(live->callerHandler);
        auto complete = std::move(live->done);
        live->startNext = nullptr;
        if (live->failure) {
            complete(AsyncResult<Results>::failure(live->failure));
            return;
        }
        Results results;
        for (const auto& request : requests) {
            const auto found = live->table.constFind(request.id);
            results.append(found != live->table.constEnd()
                               ? *found
                               : TranslationResult{request.id, request.text, request.text, source, target});
        }
        complete(AsyncResult<Results>::success(results));
    };
    group->startNext = [data, source, target, run = context.run, weak, finishIfDone] {
        auto live = weak.lock();
        if (!live)
            return;
        const int index = static_cast<int>(live->nextBatch++);
        CancellationToken token;
        live->tokens.append(token);
        ++live->running;
        sendBatch(data, index, static_cast<int>(live->batches.size()), live->batches.at(index), source,
                  target, TranslationContext{run, token}, [live, finishIfDone](AsyncResult<Results> result) {
                      --live->running;
                      if (result.hasValue()) {
                          if (!live->failure)
                              for (const auto& answer : result.value())
                                  live->table.insert(answer.id, answer);
                      } else if (!live->failure) {
                          live->failure = result.error();
                          for (auto& other : live->tokens)
                              other.cancel();
                      }
                      if (!live->failure && live->nextBatch < live->batches.size() && live->startNext)
                          live->startNext();
                      finishIfDone();
                  });
    };
    if (context.cancellation.isCancelled())
        group->failure = std::make_exception_ptr(TranslationError::cancelled());
    const int first = static_cast<int>(std::min<qsizetype>(batches.size(), inFlightLimit));
    for (int i = 0; i < first && !group->failure; ++i)
        group->startNext();
    if (group->failure && group->running == 0)
        later(std::move(group->done), AsyncResult<Results>::failure(group->failure));
}

void CloudTranslationProvider::sendBatch(DataPointer data, int index, int count,
                                         const QList<TranslationRequest>& batch,
                                         const std::optional<QString>& source, const QString& target,
                                         const TranslationContext& context, BatchDone done) {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    const QString stageName = QStringLiteral("cloud.batch.%1/%2").arg(index + 1).arg(count);
    TranslationDiagnostics::stage(context.run, stageName,
                                  QStringLiteral("%1 segment(s), %2 char(s) \u2014 sending")
                                      .arg(batch.size())
                                      .arg(characterCount(batch)));
    exchange(data, batch, source, target, context,
             [run = context.run, stageName, started, key = data->apiKey,
              done = std::move(done)](AsyncResult<Results> result) {
                 if (!result.hasValue()) {
                     done(AsyncResult<Results>::failure(redacted(result.error(), key)));
                     return;
                 }
                 TranslationDiagnostics::stage(run, stageName,
                                               QStringLiteral("answered in %1ms").arg(msSince(*started)));
                 done(std::move(result));
             });
}

CloudSession::Request
CloudTranslationProvider::jsonRequest(const QUrl& url, const QJsonObject& body,
                                      QList<std::pair<QByteArray, QByteArray>> headers) {
    headers.prepend({"Content-Type", "application/json"});
    return {url, "POST", headers, QJsonDocument(body).toJson(QJsonDocument::Compact), timeout};
}

void CloudTranslationProvider::exchange(DataPointer data, const QList<TranslationRequest>& batch,
                                        const std::optional<QString>& source, const QString& target,
                                        const TranslationContext& context, BatchDone done) {
    const Backend& backend = data->backend;
    CloudSession::Request request;
    QString host;
    if (backend.kind == Kind::deepL) {
        host = backend.usesFreeAPI ? deepLFreeHost : deepLProHost;
        const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/v2/translate"));
        if (!url.isValid())
            return later(std::move(done), AsyncResult<Results>::failure(badEndpoint()));
        QJsonObject body{{QStringLiteral("text"), QJsonArray::fromStringList(texts(batch))},
                         {QStringLiteral("target_lang"), deepLCode(target, true)}};
        if (source)
            body.insert(QStringLiteral("source_lang"), deepLCode(*source, false));
        request = jsonRequest(url, body, {{"Authorization", "DeepL-Auth-Key " + data->apiKey.toUtf8()}});
    } else {
        const bool chat = backend.kind == Kind::openAICompatible;
        const auto url = chat ? chatCompletionsURL(backend.endpoint) : anthropicMessagesURL(backend.endpoint);
        if (!url)
            return later(std::move(done), AsyncResult<Results>::failure(badEndpoint()));
        host = url->host().isEmpty() ? QStringLiteral("?") : url->host();
        const QString userMessage = QString::fromUtf8(jsonArrayText(texts(batch)));
        if (chat) {
            const QJsonObject body{
                {QStringLiteral("model"), backend.model},
                {QStringLiteral("temperature"), 0},
                {QStringLiteral("messages"),
                 QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                        {QStringLiteral("content"), systemPrompt(source, target)}},
                            QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                        {QStringLiteral("content"), userMessage}}}}};
            request = jsonRequest(*url, body, {{"Authorization", "Bearer " + data->apiKey.toUtf8()}});
        } else {
            const QJsonObject body{{QStringLiteral("model"), backend.model},
                                   {QStringLiteral("max_tokens"), anthropicMaxTokens(batch)},
                                   {QStringLiteral("temperature"), 0},
                                   {QStringLiteral("system"), systemPrompt(source, target)},
                                   {QStringLiteral("messages"),
                                    QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                           {QStringLiteral("content"), userMessage}}}}};
            request = jsonRequest(
                *url, body, {{"x-api-key", data->apiKey.toUtf8()}, {"anthropic-version", "2023-06-01"}});
        }
    }
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    const qsizetype requestBytes = request.body.size();
    data->session->send(
        request, context.cancellation,
        [backend, batch, source, target, host, requestBytes, started, run = context.run,
         done = std::move(done)](AsyncResult<CloudSession::Response> reply) {
            if (!reply.hasValue()) {
                done(AsyncResult<Results>::failure(reply.error()));
                return;
            }
            const CloudSession::Response& response = reply.value();
            TranslationDiagnostics::stage(run, QStringLiteral("cloud.http"),
                                          QStringLiteral("%1 %2\u2192%3 bytes in %4ms status=%5")
                                              .arg(host)
                                              .arg(requestBytes)
                                              .arg(response.body.size())
                                              .arg(msSince(*started))
                                              .arg(response.status));
            try {
                checkStatus(response.status, response.body);
                Results results;
                if (backend.kind == Kind::deepL) {
                    const QJsonDocument document = QJsonDocument::fromJson(response.body);
                    const QJsonValue translations = document.object().value(QLatin1String("translations"));
                    if (!document.isObject() || !translations.isArray() ||
                        translations.toArray().size() != batch.size())
                        throw malformed();
                    const QJsonArray elements = translations.toArray();
                    for (qsizetype i = 0; i < batch.size(); ++i) {
                        const QJsonObject element = elements.at(i).toObject();
                        if (!elements.at(i).isObject())
                            throw malformed();
                        const QJsonValue text = element.value(QLatin1String("text"));
                        std::optional<QString> language = source;
                        const QJsonValue detected = element.value(QLatin1String("detected_source_language"));
                        if (!language && detected.isString())
                            language = detected.toString().toLower();
                        results.append({batch[i].id, batch[i].text,
                                        text.isString() ? text.toString() : batch[i].text, language, target});
                    }
                } else {
                    const QString content = backend.kind == Kind::openAICompatible
                                                ? chatContent(response.body)
                                                : anthropicContent(response.body);
                    const QStringList translations =
                        parseStringArray(content, static_cast<int>(batch.size()));
                    if (translations.size() != batch.size())
                        throw malformed();
                    for (qsizetype i = 0; i < batch.size(); ++i)
                        results.append({batch[i].id, batch[i].text, translations[i], source, target});
                }
                done(AsyncResult<Results>::success(results));
            } catch (...) {
                done(AsyncResult<Results>::failure(std::current_exception()));
            }
        });
}

CloudSession::Request CloudTranslationProvider::streamingRequest(const Backend& backend,
                                                                 const QString& apiKey, const QString& text,
                                                                 const std::optional<QString>& source,
                                                                 const QString& target) {
    if (backend.kind == Kind::deepL)
        throw malformed();
    const bool chat = backend.kind == Kind::openAICompatible;
    const auto url = chat ? chatCompletionsURL(backend.endpoint) : anthropicMessagesURL(backend.endpoint);
    if (!url)
        throw badEndpoint();
    const QJsonObject user{{QStringLiteral("role"), QStringLiteral("user")},
                           {QStringLiteral("content"), text}};
    if (chat) {
        const QJsonObject body{
            {QStringLiteral("stream"), true},
            {QStringLiteral("model"), backend.model},
            {QStringLiteral("temperature"), 0},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                    {QStringLiteral("content"), streamingSystemPrompt(source, target)}},
                        user}}};
        return jsonRequest(*url, body,
                           {{"Accept", "text/event-stream"}, {"Authorization", "Bearer " + apiKey.toUtf8()}});
    }
    const QJsonObject body{
        {QStringLiteral("stream"), true},
        {QStringLiteral("model"), backend.model},
        {QStringLiteral("max_tokens"), anthropicMaxTokens({TranslationRequest{QString(), text}})},
        {QStringLiteral("system"), streamingSystemPrompt(source, target)},
        {QStringLiteral("messages"), QJsonArray{user}}};
    return jsonRequest(*url, body,
                       {{"Accept", "text/event-stream"},
                        {"x-api-key", apiKey.toUtf8()},
                        {"anthropic-version", "2023-06-01"}});
}

std::optional<QString> CloudTranslationProvider::streamDelta(const QByteArray& payload, Backend::Kind kind) {
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (kind == Kind::openAICompatible) {
        const QJsonValue choices = object.value(QLatin1String("choices"));
        if (!choices.isArray() || choices.toArray().isEmpty())
            return std::nullopt;
        const QJsonValue delta = choices.toArray().first().toObject().value(QLatin1String("delta"));
        const QJsonValue content = delta.toObject().value(QLatin1String("content"));
        return content.isString() ? std::optional(content.toString()) : std::nullopt;
    }
    if (kind == Kind::anthropic) {
        if (object.value(QLatin1String("type")).toString() != QLatin1String("content_block_delta"))
            return std::nullopt;
        const QJsonObject delta = object.value(QLatin1String("delta")).toObject();
        if (delta.value(QLatin1String("type")).toString() != QLatin1String("text_delta"))
            return std::nullopt;
        const QJsonValue text = delta.value(QLatin1String("text"));
        return text.isString() ? std::optional(text.toString()) : std::nullopt;
    }
    return std::nullopt;
}
