#include "translation/OnDeviceTranslator.h"

#include "core/translation/TranslationLanguagePolicy.h"
#include "platform/CaughtException.h"
#include "platform/OnDeviceTranslation.h"
#include "platform/Platform.h"
#include "shared/localization/Localization.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/TranslationDiagnostics.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

OnDeviceTranslator::OnDeviceTranslator(bool allowsDownloadPrompt, OnDeviceTranslationHost& host,
                                       OnDeviceTranslation* engine)
    : allowsDownloadPrompt_(allowsDownloadPrompt), host_(host), engine_(engine) {}

QString OnDeviceTranslator::displayName() const {
    return L(QStringLiteral("translate.kind.apple"));
}

void OnDeviceTranslator::translate(const QList<TranslationRequest>& requests,
                                   const std::optional<QString>& source, const QString& target,
                                   PartialCallback, const TranslationContext& context, Completion done) {
    translate(requests, source, target, context, std::move(done));
}

void OnDeviceTranslator::translate(const QList<TranslationRequest>& requests,
                                   const std::optional<QString>& from, const QString& to,
                                   const TranslationContext& context, Completion done) {
    // Completions come from the event loop, as the host's do.
    auto failLater = [&done](const TranslationError& error) {
        QTimer::singleShot(0,
                           [done = std::move(done), error] { done(AsyncResult<Results>::failure(error)); });
    };
    QList<OnDeviceTranslationSession::Request> sessionRequests;
    for (const auto& request : requests)
        if (!request.text.trimmed().isEmpty())
            sessionRequests.append({request.id, request.text});
    if (sessionRequests.isEmpty())
        return failLater(TranslationError::nothingToTranslate());

    const auto& run = context.run;
    OnDeviceTranslation& engine = engine_ ? *engine_ : Platform::onDeviceTranslation();
    if (from) {
        QElapsedTimer timer;
        timer.start();
        const auto status = engine.status(*from, to);
        static const char* const names[] = {"installed", "supported", "unsupported"};
        TranslationDiagnostics::stage(run, QStringLiteral("onDevice.packStatus"),
                                      QStringLiteral("%1 (%2ms)")
                                          .arg(QLatin1String(names[static_cast<int>(status)]),
                                               QString::number(timer.nsecsElapsed() / 1e6, 'f', 0)));
        if (status == OnDeviceTranslation::PairStatus::supported)
            return failLater(TranslationError::languagePackMissing(from, to));
        if (status == OnDeviceTranslation::PairStatus::unsupported)
            return failLater(TranslationError::unsupportedPair(from, to));
    } else {
        TranslationDiagnostics::stage(run, QStringLiteral("onDevice.packStatus"),
                                      QStringLiteral("skipped \u2014 source unknown, engine will detect"));
    }

    host_.translate(
        sessionRequests, from, to, allowsDownloadPrompt_, context,
        [requests, from, to, done = std::move(done)](AsyncResult<OnDeviceTranslationHost::Responses> result) {
            if (!result.hasValue()) {
                done(AsyncResult<Results>::failure(map(result.error(), from, to)));
                return;
            }
            QHash<QString, OnDeviceTranslationHost::Response> byID;
            for (const auto& response : result.value())
                if (response.clientIdentifier)
                    byID.insert(*response.clientIdentifier, response);
            Results results;
            for (const auto& request : requests) {
                const auto found = byID.constFind(request.id);
                if (found == byID.constEnd()) {
                    results.append({request.id, request.text, request.text, from, to});
                    continue;
                }
                results.append({request.id, request.text, found->targetText,
                                TranslationLanguagePolicy::normalized(found->sourceLanguage),
                                TranslationLanguagePolicy::normalized(found->targetLanguage)});
            }
            done(AsyncResult<Results>::success(results));
        });
}

TranslationError OnDeviceTranslator::map(const std::exception_ptr& error,
                                         const std::optional<QString>& source, const QString& target) {
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& translationError) {
        return translationError;
    } catch (const OnDeviceTranslationError& engineError) {
        using Kind = OnDeviceTranslationError::Kind;
        switch (engineError.kind()) {
        case Kind::unsupportedLanguagePairing:
            return TranslationError::unsupportedPair(source, target);
        case Kind::unableToIdentifyLanguage:
            return TranslationError::languageUndetermined();
        case Kind::nothingToTranslate:
            return TranslationError::nothingToTranslate();
        case Kind::notInstalled:
            return TranslationError::languagePackMissing(source, target);
        case Kind::cancelled:
            return TranslationError::cancelled();
        case Kind::other:
            return TranslationError::provider(engineError.message());
        }
    } catch (const std::exception& other) {
        // Neither the engine's nor ours: the message reaches the user, the type only the log.
        TranslationDiagnostics::note(QStringLiteral("on-device translation failed unexpectedly: ") +
                                     describeCaughtException(std::current_exception()));
        return TranslationError::provider(QString::fromUtf8(other.what()));
    } catch (...) {
        TranslationDiagnostics::note(QStringLiteral("on-device translation failed unexpectedly: ") +
                                     describeCaughtException(std::current_exception()));
    }
    return TranslationError::provider(QStringLiteral("Unknown error"));
}
