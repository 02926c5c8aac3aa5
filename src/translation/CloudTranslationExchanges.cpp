// The wire formats of the cloud engines: chat completions, Anthropic messages, DeepL,
// and the status checks shared by all three.
#include "translation/CloudTranslationProvider.h"

#include "core/text/Graphemes.h"
#include "core/translation/TranslationError.h"
#include "core/translation/TranslationLanguagePolicy.h"
#include "platform/LanguageNames.h"
#include "platform/Platform.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationDiagnostics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QVariant>
#include <algorithm>

namespace {

TranslationError malformed() {
    return TranslationError::provider(L(QStringLiteral("translate.error.malformed")));
}

std::optional<QUrl> endpointURL(const QString& endpoint, const QString& suffix) {
    QString text = endpoint.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    while (text.endsWith(u'/'))
        text.chop(1);
    if (!text.endsWith(suffix))
        text += suffix;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // The key travels in the request headers: only the web's own schemes may carry it,
    // never another handler of the network stack (file:, data:, qrc:…).
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

// The object of a reply body; a body that is not a JSON object is malformed.
QJsonObject replyObject(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw malformed();
    const QJsonObject object = document.object();
    const QJsonValue errorValue = object.value(QLatin1String("error"));
    if (errorValue.isObject() && errorValue.toObject().value(QLatin1String("message")).isString())
        throw TranslationError::provider(errorValue.toObject().value(QLatin1String("message")).toString());
    return object;
}

QString elementText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QString fromPrefix(const std::optional<QString>& source) {
    return source ? QStringLiteral("from ") + CloudTranslationProvider::languageName(*source) + u' '
                  : QString();
}

} // namespace

std::optional<QUrl> CloudTranslationProvider::chatCompletionsURL(const QString& endpoint) {
    return endpointURL(endpoint, QStringLiteral("/chat/completions"));
}

std::optional<QUrl> CloudTranslationProvider::anthropicMessagesURL(const QString& endpoint) {
    return endpointURL(endpoint, QStringLiteral("/messages"));
}

QString CloudTranslationProvider::languageName(const QString& code) {
    const LanguageNames& names = Platform::languageNames();
    if (code.contains(u'-'))
        if (auto name = names.nameOfIdentifier(code, QStringLiteral("en")); name && !name->isEmpty())
            return *name;
    if (auto name = names.nameOfLanguageCode(code, QStringLiteral("en")); name && !name->isEmpty())
        return *name;
    return code;
}

QString CloudTranslationProvider::systemPrompt(const std::optional<QString>& source, const QString& target) {
    return QStringLiteral(
               "You are a professional translator. Translate each string in the user's JSON array ") +
           fromPrefix(source) + QStringLiteral("into ") + languageName(target) +
           QStringLiteral(
               ". Preserve line breaks, numbers, code, URLs, product names and placeholders exactly. Do not "
               "add explanations or notes. Reply with ONLY a JSON array of strings, the same length and "
               "order as the input.");
}

QString CloudTranslationProvider::streamingSystemPrompt(const std::optional<QString>& source,
                                                        const QString& target) {
    return QStringLiteral("You are a professional translator. Translate the user's text ") +
           fromPrefix(source) + QStringLiteral("into ") + languageName(target) +
           QStringLiteral(
               ". Preserve line breaks, numbers, code, URLs, product names and placeholders exactly. Reply "
               "with ONLY the translation \u2014 no quotes, no JSON, no explanations, no notes.");
}

QString CloudTranslationProvider::chatContent(const QByteArray& data) {
    const QJsonObject object = replyObject(data);
    const QJsonValue choices = object.value(QLatin1String("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty() || !choices.toArray().first().isObject())
        throw malformed();
    const QJsonValue message = choices.toArray().first().toObject().value(QLatin1String("message"));
    if (!message.isObject() || !message.toObject().value(QLatin1String("content")).isString())
        throw malformed();
    return message.toObject().value(QLatin1String("content")).toString();
}

QString CloudTranslationProvider::anthropicContent(const QByteArray& data) {
    const QJsonObject object = replyObject(data);
    const QJsonValue content = object.value(QLatin1String("content"));
    if (!content.isArray())
        throw malformed();
    QString text;
    for (const QJsonValue& block : content.toArray()) {
        if (!block.isObject())
            throw malformed();
        const QJsonObject blockObject = block.toObject();
        if (blockObject.value(QLatin1String("type")).toString() != QLatin1String("text") ||
            !blockObject.value(QLatin1String("type")).isString())
            continue;
        if (blockObject.value(QLatin1String("text")).isString())
            text += blockObject.value(QLatin1String("text")).toString();
    }
    if (text.isEmpty())
        throw malformed();
    return text;
}

QStringList CloudTranslationProvider::parseStringArray(const QString& reply, int expectedCount) {
    QString text = reply.trimmed();
    if (text.startsWith(QLatin1String("```"))) {
        QStringList lines = text.split(u'\n');
        lines.removeFirst();
        text = lines.join(u'\n');
        const qsizetype fence = text.lastIndexOf(QLatin1String("```"));
        if (fence >= 0)
            text = text.left(fence);
    }
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.lastIndexOf(u']');
    // An array inside prose counts only for a batch: a single prose answer that mentions
    // "[3]" is a translation, not the number 3.
    const QString stripped = text.trimmed();
    const bool wholeArray = stripped.startsWith(u'[') && stripped.endsWith(u']');
    if (open >= 0 && close > open) {
        const QJsonDocument document = QJsonDocument::fromJson(text.mid(open, close - open + 1).toUtf8());
        if (document.isArray()) {
            const QJsonArray array = document.array();
            if (wholeArray || expectedCount > 1) {
                QStringList strings;
                for (const QJsonValue& value : array)
                    strings.append(elementText(value));
                if (strings.size() == expectedCount)
                    return strings;
            } else if (array.size() == 1 && array.first().isString()) {
                // A preamble before a one-string array (Here you go: ["Hallo"]) still
                // carries the answer; a bracketed number in prose does not.
                return {array.first().toString()};
            }
        }
    }
    if (expectedCount == 1) {
        static const QString quotes = QStringLiteral("\"\u201C\u201D");
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && quotes.contains(text[start]))
            ++start;
        while (end > start && quotes.contains(text[end - 1]))
            --end;
        return {text.mid(start, end - start).trimmed()};
    }
    return {};
}

int CloudTranslationProvider::anthropicMaxTokens(const QList<TranslationRequest>& requests) {
    qsizetype characters = 0;
    for (const auto& request : requests)
        characters += Graphemes::count(request.text);
    return static_cast<int>(std::clamp<qsizetype>(4 * characters, 1024, 8192));
}

QString CloudTranslationProvider::deepLCode(const QString& code, bool isTarget) {
    const QString normalized = TranslationLanguagePolicy::normalized(code);
    const QString lower = normalized.toLower();
    if (lower == QLatin1String("zh-hans") || lower == QLatin1String("zh"))
        return isTarget ? QStringLiteral("ZH-HANS") : QStringLiteral("ZH");
    if (lower == QLatin1String("zh-hant"))
        return isTarget ? QStringLiteral("ZH-HANT") : QStringLiteral("ZH");
    if (lower == QLatin1String("en"))
        return isTarget ? QStringLiteral("EN-US") : QStringLiteral("EN");
    if (lower == QLatin1String("pt"))
        return isTarget ? QStringLiteral("PT-BR") : QStringLiteral("PT");
    return normalized.toUpper();
}

QByteArray CloudTranslationProvider::jsonArrayText(const QStringList& texts) {
    QByteArray json = QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact);
    return json.replace("/", "\\/");
}

void CloudTranslationProvider::checkStatus(int status, const QByteArray& data) {
    if (status == 0 || (status >= 200 && status <= 299))
        return;
    QString detail = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(data.left(300));
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        const QJsonValue error = object.value(QLatin1String("error"));
        if (error.isObject() && error.toObject().value(QLatin1String("message")).isString())
            detail = error.toObject().value(QLatin1String("message")).toString();
        else if (object.value(QLatin1String("message")).isString())
            detail = object.value(QLatin1String("message")).toString();
    }
    if (status == 401 || status == 403)
        throw TranslationError::provider(L(QStringLiteral("translate.error.unauthorized")));
    if (status == 429 || status == 456)
        throw TranslationError::provider(L(QStringLiteral("translate.error.quota")));
    throw TranslationError::provider(QStringLiteral("HTTP %1: %2").arg(status).arg(detail));
}

void CloudTranslationProvider::checkStreamStatus(const std::shared_ptr<CloudSession::Stream>& stream,
                                                 std::function<void(std::exception_ptr)> done) {
    const int status = stream->status();
    if (status == 0 || (status >= 200 && status <= 299)) {
        done({});
        return;
    }
    struct State {
        QByteArray buffer;
        bool finished = false;
        std::function<void(std::exception_ptr)> done;
    };
    auto state = std::make_shared<State>(State{{}, false, std::move(done)});
    auto conclude = [state, status] {
        if (state->finished)
            return;
        state->finished = true;
        try {
            checkStatus(status, state->buffer.left(2048));
            state->done({});
        } catch (...) {
            state->done(std::current_exception());
        }
    };
    stream->read(
        [state, conclude](const QByteArray& chunk) {
            if (state->finished)
                return;
            state->buffer += chunk;
            if (state->buffer.size() >= 2048)
                conclude();
        },
        [conclude](std::exception_ptr) { conclude(); });
}
