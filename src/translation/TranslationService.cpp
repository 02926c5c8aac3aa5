#include "translation/TranslationService.h"

#include "core/text/Graphemes.h"
#include "core/translation/ScriptLanguage.h"
#include "core/translation/TranslationLanguagePolicy.h"
#include "core/translation/WordLookup.h"
#include "shared/localization/Localization.h"
#include "translation/LanguageDetector.h"
#include "translation/TranslationEnvironment.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QUuid>

namespace {

QString milliseconds(const QElapsedTimer& timer) {
    return QString::number(timer.nsecsElapsed() / 1e6, 'f', 0);
}

QString localized(const QString& key) {
    return L(key);
}

} // namespace

TranslationService::TranslationService(TranslationEnvironment& environment) : environment_(environment) {}

TranslationError TranslationService::timeoutError() {
    return TranslationError::provider(L(QStringLiteral("translate.error.timeout")));
}

void TranslationService::clearCache() {
    cache_ = TranslationCache(cacheCapacity);
}

void TranslationService::translate(const QString& text, const Options& options, AsyncCallback<Outcome> done) {
    Options single = options;
    single.detectionSample.reset();
    translate({TranslationRequest{QStringLiteral("0"), text}}, single, std::move(done));
}

void TranslationService::finish(AsyncCallback<Outcome> done, AsyncResult<Outcome> result) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
        Qt::QueuedConnection);
}

void TranslationService::fail(AsyncCallback<Outcome> done, const TranslationError& error) {
    finish(std::move(done), AsyncResult<Outcome>::failure(error));
}

void TranslationService::translate(const QList<TranslationRequest>& requests, const Options& options,
                                   AsyncCallback<Outcome> done) {
    using namespace TranslationLanguagePolicy;
    const auto& run = options.run;
    TranslationDiagnostics::stage(
        run, QStringLiteral("service.enter"),
        QStringLiteral("%1 request(s) userInitiated=%2")
            .arg(requests.size())
            .arg(options.userInitiated ? QStringLiteral("true") : QStringLiteral("false")));
    QElapsedTimer started;
    started.start();
    TranslationEnvironment& environment = environment_;

    auto unavailable = [&] {
        TranslationDiagnostics::stage(run, QStringLiteral("service.unavailable"),
                                      L(environment.unavailableReasonKey()));
        fail(std::move(done), TranslationError::unavailable());
    };
    const auto configuration =
        options.configuration ? options.configuration : environment.providerForNewTranslation();
    if (!configuration)
        return unavailable();
    const std::shared_ptr<TranslationProviding> engine =
        environment.engine(*configuration, options.userInitiated);
    if (!engine)
        return unavailable();
    TranslationDiagnostics::stage(run, QStringLiteral("provider.resolve"),
                                  QStringLiteral("%1 [%2] (%3ms \u2014 includes any keyring read)")
                                      .arg(TranslationDiagnostics::logName(configuration->id),
                                           TranslationDiagnostics::logName(engine->id()),
                                           milliseconds(started)));

    QList<TranslationRequest> kept;
    for (const auto& request : requests)
        if (!request.text.trimmed().isEmpty())
            kept.append(request);
    if (kept.isEmpty())
        return fail(std::move(done), TranslationError::nothingToTranslate());

    QString sample = options.detectionSample.value_or(QString());
    if (!options.detectionSample) {
        QStringList texts;
        for (const auto& request : kept)
            texts.append(request.text);
        sample = texts.join(u'\n');
    }
    QElapsedTimer detection;
    detection.start();
    std::optional<QString> detected = LanguageDetector::detect(sample);
    if (!detected)
        detected = ScriptLanguage::guess(sample);

    TranslationLanguagePair pair;
    if (options.target) {
        pair = resolveExplicitTarget(detected, *options.target);
        if (isIdentity(detected, *options.target)) {
            TranslationDiagnostics::stage(run, QStringLiteral("identity"),
                                          *detected + QStringLiteral(" is already ") + *options.target +
                                              QStringLiteral(" \u2014 echoing"));
            Outcome echo{
                {}, {detected, *options.target}, configuration->displayName(localized), configuration->id};
            for (const auto& request : kept)
                echo.results.append({request.id, request.text, request.text, detected, *options.target});
            return finish(std::move(done), AsyncResult<Outcome>::success(echo));
        }
    } else if (sessionTargetOverride_) {
        pair = resolveExplicitTarget(detected, *sessionTargetOverride_);
    } else {
        pair = resolve(detected, environment.targetLanguageFor(*configuration, detected),
                       environment.secondaryLanguage());
        if (isIdentity(detected, pair.target)) {
            TranslationDiagnostics::stage(
                run, QStringLiteral("identity"),
                *detected + QStringLiteral(" is already the target and no secondary \u2014 asking"));
            return fail(std::move(done), TranslationError::targetUndecided(*detected));
        }
    }
    TranslationDiagnostics::stage(
        run, QStringLiteral("detect"),
        QStringLiteral("%1 \u2192 pair %2\u2192%3 (%4ms, sample %5 chars%6)")
            .arg(detected.value_or(QStringLiteral("unknown")), pair.source.value_or(QStringLiteral("auto")),
                 pair.target, milliseconds(detection), QString::number(Graphemes::count(sample)),
                 sessionTargetOverride_ ? QStringLiteral(", target picked by hand") : QString()));

    auto answers = std::make_shared<QHash<QString, TranslationResult>>();
    QList<TranslationRequest> misses;
    QSet<QString> hitIDs;
    for (const auto& request : kept) {
        if (auto entry = cache_.lookup(configuration->id, pair, request.text)) {
            answers->insert(request.id, {request.id, request.text, entry->targetText, entry->sourceLanguage,
                                         pair.target});
            hitIDs.insert(request.id);
        } else {
            misses.append(request);
        }
    }
    TranslationDiagnostics::stage(
        run, QStringLiteral("cache"),
        QStringLiteral("%1 hit(s), %2 miss(es)").arg(hitIDs.size()).arg(misses.size()));

    const QString engineName = engine->displayName();
    auto complete = [this, requests, answers, pair, engineName, configuration = *configuration,
                     records = options.records](AsyncCallback<Outcome> done) {
        Outcome outcome{{}, pair, engineName, configuration.id};
        for (const auto& request : requests)
            if (answers->contains(request.id))
                outcome.results.append(answers->value(request.id));
        if (!outcome.results.isEmpty() && outcome.results.first().sourceLanguage)
            outcome.pair.source = outcome.results.first().sourceLanguage;
        if (records && environment_.historyEnabled())
            record(outcome, engineName);
        finish(std::move(done), AsyncResult<Outcome>::success(outcome));
    };
    if (misses.isEmpty())
        return complete(std::move(done));

    int characters = 0;
    for (const auto& request : misses)
        characters += static_cast<int>(Graphemes::count(request.text));
    auto engineStarted = std::make_shared<QElapsedTimer>();
    engineStarted->start();
    TranslationDiagnostics::stage(run, QStringLiteral("engine.call"),
                                  QStringLiteral("%1 %2 segment(s), %3 char(s)")
                                      .arg(TranslationDiagnostics::logName(configuration->id))
                                      .arg(misses.size())
                                      .arg(characters));
    const double limit = configuration->kind == TranslationProviderConfiguration::Kind::onDevice
                             ? onDeviceTimeout
                             : engineTimeout;
    const auto onPartial = misses.size() == 1 ? options.onPartial : TranslationProviding::PartialCallback();
    const QString providerID = configuration->id;
    QPointer<TranslationService> self(this);
    withTimeout<TranslationProviding::Results>(
        limit,
        [engine, misses, pair, onPartial, run](const CancellationToken& token,
                                               TranslationProviding::Completion engineDone) {
            engine->translate(misses, pair.source, pair.target, onPartial, TranslationContext{run, token},
                              std::move(engineDone));
        },
        [self, run, pair, providerID, engineStarted, answers, complete,
         done = std::move(done)](AsyncResult<TranslationProviding::Results> result) mutable {
            if (!self)
                return;
            const QString source = pair.source.value_or(QStringLiteral("auto"));
            const QString elapsed = QString::number(engineStarted->nsecsElapsed() / 1e6, 'f', 0);
            if (!result.hasValue()) {
                TranslationDiagnostics::stage(run, QStringLiteral("engine.failed"),
                                              QStringLiteral("%1 %2\u2192%3 after %4ms: %5")
                                                  .arg(TranslationDiagnostics::logName(providerID), source,
                                                       pair.target, elapsed, describeError(result.error())));
                self->finish(std::move(done), AsyncResult<Outcome>::failure(result.error()));
                return;
            }
            TranslationDiagnostics::stage(run, QStringLiteral("engine.done"),
                                          QStringLiteral("%1 %2\u2192%3 %4 segment(s) in %5ms")
                                              .arg(TranslationDiagnostics::logName(providerID), source,
                                                   pair.target, QString::number(result.value().size()),
                                                   elapsed));
            for (const auto& answer : result.value()) {
                answers->insert(answer.id, answer);
                self->cache_.store(providerID, pair, answer.sourceText, answer.targetText,
                                   answer.sourceLanguage);
            }
            complete(std::move(done));
        });
}

void TranslationService::record(const Outcome& outcome, const QString& engineName) {
    if (outcome.results.isEmpty())
        return;
    QStringList sources;
    QStringList translations;
    for (const auto& result : outcome.results) {
        sources.append(result.sourceText);
        translations.append(result.targetText);
    }
    const QString source = sources.join(u'\n');
    TranslationHistoryEntry entry{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                  source,
                                  translations.join(u'\n'),
                                  outcome.pair.source,
                                  outcome.pair.target,
                                  engineName,
                                  QDateTime::currentDateTimeUtc(),
                                  outcome.results.size() == 1 && WordLookup::word(source).has_value()};
    environment_.recordHistory(entry);
}
