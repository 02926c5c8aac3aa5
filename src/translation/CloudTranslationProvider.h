#pragma once
#include "core/translation/TranslationProviderConfiguration.h"
#include "core/translation/TranslationProviding.h"
#include "translation/CloudSession.h"

#include <QJsonObject>
#include <QUrl>

// The engine that sends text to a cloud service: OpenAI-compatible chat completions,
// Anthropic messages or DeepL. It keeps no state between calls; a call with progress
// and one segment streams, every other call sends batches, several at a time.
class CloudTranslationProvider final : public TranslationProviding {
public:
    using TranslationProviding::translate;

    struct Backend {
        enum class Kind { openAICompatible, anthropic, deepL };
        Kind kind = Kind::openAICompatible;
        QString endpoint;
        QString model;
        bool usesFreeAPI = false;

        bool operator==(const Backend&) const = default;

        static Backend openAICompatible(const QString& endpoint, const QString& model) {
            return {Kind::openAICompatible, endpoint, model, false};
        }
        static Backend anthropic(const QString& endpoint, const QString& model) {
            return {Kind::anthropic, endpoint, model, false};
        }
        static Backend deepL(bool usesFreeAPI) { return {Kind::deepL, QString(), QString(), usesFreeAPI}; }
    };

    struct BatchLimits {
        int maxSegments = 0;
        int maxCharacters = 0;
    };

    // Seconds each HTTP request may stall.
    static constexpr double timeout = 60;
    static inline const QString deepLFreeHost = QStringLiteral("api-free.deepl.com");
    static inline const QString deepLProHost = QStringLiteral("api.deepl.com");

    // Without a session the provider makes its own.
    CloudTranslationProvider(const TranslationProviderConfiguration& configuration, const QString& apiKey,
                             std::shared_ptr<CloudSession> session = {});
    CloudTranslationProvider(const Backend& backend, const QString& apiKey, const QString& providerName,
                             std::shared_ptr<CloudSession> session = {});

    const Backend& backend() const { return data_->backend; }
    const QString& providerName() const { return data_->providerName; }

    QString id() const override;
    QString displayName() const override;
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, const TranslationContext& context, Completion done) override;
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, PartialCallback onPartial, const TranslationContext& context,
                   Completion done) override;

    static BatchLimits limits(const Backend& backend);
    static int maxInFlight(const Backend& backend);
    static QList<QList<TranslationRequest>> split(const QList<TranslationRequest>& requests,
                                                  BatchLimits limits);

    // Wire formats.
    static std::optional<QUrl> chatCompletionsURL(const QString& endpoint);
    static std::optional<QUrl> anthropicMessagesURL(const QString& endpoint);
    static QString systemPrompt(const std::optional<QString>& source, const QString& target);
    static QString streamingSystemPrompt(const std::optional<QString>& source, const QString& target);
    static QString languageName(const QString& code);
    // The reply texts; these throw TranslationError.
    static QString chatContent(const QByteArray& data);
    static QString anthropicContent(const QByteArray& data);
    static QStringList parseStringArray(const QString& reply, int expectedCount);
    static int anthropicMaxTokens(const QList<TranslationRequest>& requests);
    static QString deepLCode(const QString& code, bool isTarget);
    // The texts as one compact JSON array, slashes escaped.
    static QByteArray jsonArrayText(const QStringList& texts);

    // Status checks of a reply; they throw TranslationError::provider.
    static void checkStatus(int status, const QByteArray& data);
    // Reads at most 2,048 bytes of a failed stream before checking it.
    static void checkStreamStatus(const std::shared_ptr<CloudSession::Stream>& stream,
                                  std::function<void(std::exception_ptr)> done);

    // The request that streams one text; throws for a bad endpoint.
    static CloudSession::Request streamingRequest(const Backend& backend, const QString& apiKey,
                                                  const QString& text, const std::optional<QString>& source,
                                                  const QString& target);
    // The text fragment of one event payload; none when it carries none.
    static std::optional<QString> streamDelta(const QByteArray& payload, Backend::Kind kind);

private:
    struct Data {
        Backend backend;
        QString apiKey;
        QString providerName;
        std::shared_ptr<CloudSession> session;
    };
    using DataPointer = std::shared_ptr<const Data>;
    using BatchDone = AsyncCallback<Results>;

    static void translateBatches(DataPointer data, const QList<TranslationRequest>& requests,
                                 const std::optional<QString>& source, const QString& target,
                                 const TranslationContext& context, Completion done);
    static void sendBatch(DataPointer data, int index, int count, const QList<TranslationRequest>& batch,
                          const std::optional<QString>& source, const QString& target,
                          const TranslationContext& context, BatchDone done);
    static void streamOne(DataPointer data, const QString& text, const std::optional<QString>& source,
                          const QString& target, PartialCallback onPartial, const TranslationContext& context,
                          AsyncCallback<QString> done);
    static void exchange(DataPointer data, const QList<TranslationRequest>& batch,
                         const std::optional<QString>& source, const QString& target,
                         const TranslationContext& context, BatchDone done);
    static CloudSession::Request jsonRequest(const QUrl& url, const QJsonObject& body,
                                             QList<std::pair<QByteArray, QByteArray>> headers);
    // The key never leaves in a message: a service may quote it back.
    static std::exception_ptr redacted(const std::exception_ptr& error, const QString& apiKey);

    DataPointer data_;
};
