#pragma once
#include "core/translation/TranslationError.h"
#include "core/translation/TranslationProviding.h"

class OnDeviceTranslationHost;
class OnDeviceTranslation;

// The on-device engine. It drops blank requests, checks that the pair is installed when
// the source is known, hands the batch to the on-device host and maps the engine's
// errors onto TranslationError.
class OnDeviceTranslator final : public TranslationProviding {
public:
    using TranslationProviding::translate;

    // The host runs the sessions and must outlive the translator; the engine is the
    // process's unless given.
    OnDeviceTranslator(bool allowsDownloadPrompt, OnDeviceTranslationHost& host,
                       OnDeviceTranslation* engine = nullptr);

    bool allowsDownloadPrompt() const { return allowsDownloadPrompt_; }

    QString id() const override { return QStringLiteral("apple"); }
    QString displayName() const override;
    // One result per request, in request order, blank ones included.
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, const TranslationContext& context, Completion done) override;
    // This engine does not stream: the callback is never called.
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, PartialCallback onPartial, const TranslationContext& context,
                   Completion done) override;

    // Any failure of the engine as a TranslationError.
    static TranslationError map(const std::exception_ptr& error, const std::optional<QString>& source,
                                const QString& target);

private:
    bool allowsDownloadPrompt_;
    OnDeviceTranslationHost& host_;
    OnDeviceTranslation* engine_;
};
