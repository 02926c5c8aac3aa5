// Recognition, the translation run of each engine, the pack download and the ticker.
#include "translationcard/TranslationResultModel.h"

#include "core/translation/TextBlockLayoutText.h"
#include "core/translation/TranslationError.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationErrorPresenter.h"
#include "translation/TranslationPreferences.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace {

std::optional<TranslationError> translationError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& failure) {
        return failure;
    } catch (...) {
        return std::nullopt;
    }
}

void endRun(const TranslationDiagnostics::RunPointer& run, const QString& outcome) {
    if (run)
        run->end(outcome);
}

} // namespace

void TranslationResultModel::start() {
    openLeadingSection();
    if (!hasImage()) {
        translateExpanded();
        return;
    }
    if (task_)
        task_->cancel();
    phase_ = Phase::recognizing;
    emit changed();
    startTicker();

    auto run = TranslationDiagnostics::begin(QStringLiteral("region"), *services_.environment);
    run->stage(QStringLiteral("region.start"),
               QStringLiteral("%1x%2px").arg(image_.width()).arg(image_.height()));
    CancellationToken token;
    task_ = token;
    QPointer<TranslationResultModel> self(this);
    services_.recognize(image_, run, [self, token, run](QList<TextBlock> blocks) {
        if (!self) {
            endRun(run, QStringLiteral("gone"));
            return;
        }
        if (token.isCancelled()) {
            endRun(run, QStringLiteral("cancelled"));
            return;
        }
        self->blocks_ = std::move(blocks);
        self->sourceDraft_ = self->recognizedText();
        self->sourceWasEdited_ = false;
        emit self->changed();
        self->lookUpWord();
        if (self->blocks_.isEmpty()) {
            self->phase_ = Phase::empty;
            emit self->changed();
            endRun(run, QStringLiteral("no text recognized"));
            self->stopTickerIfIdle();
            return;
        }
        self->phase_ = Phase::ready;
        emit self->changed();
        self->translateExpanded(run);
    });
}

void TranslationResultModel::cancel() {
    if (task_)
        task_->cancel();
    task_.reset();
    for (const auto& engine : std::as_const(engineTasks_))
        engine.token.cancel();
    engineTasks_.clear();
    ticker_.cancel();
    ticker_ = {};
}

void TranslationResultModel::translateExpanded(const TranslationDiagnostics::RunPointer& run) {
    openLeadingSection();
    TranslationDiagnostics::RunPointer handedOn = run;
    for (const auto& configuration : providers()) {
        if (!expanded_.contains(configuration.id))
            continue;
        translate(configuration.id, handedOn);
        handedOn.reset();
    }
}

void TranslationResultModel::translate(const QString& engineID,
                                       const TranslationDiagnostics::RunPointer& run) {
    const auto current = status(engineID);
    if (current && current->kind == EngineStatus::Kind::running)
        return;
    const TranslationProviderConfiguration configuration =
        services_.preferences->provider(engineID).value_or(TranslationProviderConfiguration::onDevice());
    if (!services_.isReady(configuration)) {
        const QString name = configuration.displayName([](const QString& key) { return L(key); });
        setStatus(engineID, EngineStatus::failed(L(QStringLiteral("translate.provider.notReady"), name)));
        return;
    }
    if (const auto found = engineTasks_.constFind(engineID); found != engineTasks_.constEnd())
        found->token.cancel();
    const quint64 generation = ++nextGeneration_;
    engineTasks_.insert(engineID, EngineRun{generation, CancellationToken()});
    statuses_.insert(engineID, EngineStatus::running());
    drafts_.insert(engineID, QString());
    emit changed();
    startTicker();
    const auto engineRun =
        run ? run : TranslationDiagnostics::begin(QStringLiteral("region.engine"), *services_.environment);
    runTranslation(engineID, generation, engineRun);
}

bool TranslationResultModel::isCurrentRun(const QString& engineID, quint64 generation) const {
    const auto found = engineTasks_.constFind(engineID);
    return found != engineTasks_.constEnd() && found->generation == generation && !found->token.isCancelled();
}

void TranslationResultModel::runTranslation(const QString& engineID, quint64 generation,
                                            const TranslationDiagnostics::RunPointer& run) {
    const auto configuration = services_.preferences->provider(engineID);
    QPointer<TranslationResultModel> self(this);
    // Partials may come from any thread; each lands on the main thread, and only while
    // its run is still the engine's current one, so a late partial of a replaced or
    // finished run never overwrites a newer draft.
    TranslationCardServices::PartialCallback onPartial = [self, engineID, generation](const QString& text) {
        auto apply = [self, engineID, generation, text] {
            if (self && self->isCurrentRun(engineID, generation))
                self->setDraft(engineID, text);
        };
        // The application object lives on the main thread; the model is looked at there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), apply, Qt::QueuedConnection);
    };
    auto done = [self, engineID, generation, run](AsyncResult<TranslationPipeline::Output> result) {
        if (!self) {
            endRun(run, QStringLiteral("gone"));
            return;
        }
        self->finishRun(engineID, generation, run, std::move(result));
    };

    if (hasImage() && !blocks_.isEmpty() && !sourceWasEdited_) {
        services_.translateBlocks(blocks_, image_, configuration, onPartial, run, done);
        return;
    }
    const QString text = sourceDraft_.trimmed();
    if (text.isEmpty()) {
        engineTasks_.remove(engineID);
        setStatus(engineID, EngineStatus::idle());
        endRun(run, QStringLiteral("nothing to translate"));
        stopTickerIfIdle();
        return;
    }
    services_.translateText(text, configuration, onPartial, run, done);
}

void TranslationResultModel::finishRun(const QString& engineID, quint64 generation,
                                       const TranslationDiagnostics::RunPointer& run,
                                       AsyncResult<TranslationPipeline::Output> result) {
    const bool current = isCurrentRun(engineID, generation);
    if (result.hasValue()) {
        if (!current) {
            endRun(run, QStringLiteral("cancelled"));
            return;
        }
        engineTasks_.remove(engineID);
        const TranslationPipeline::Output& output = result.value();
        const QString pid = output.providerID.isEmpty() ? engineID : output.providerID;
        outputs_.insert(pid, output);
        drafts_.insert(pid, TextBlockLayoutText::render(output.blocks, output.translations));
        statuses_.insert(pid, EngineStatus::ready());
        // An engine that answered under another identifier would leave the requested
        // section spinning for ever.
        if (pid != engineID && status(engineID) == EngineStatus::running())
            statuses_.insert(engineID, EngineStatus::idle());
        lastPair_ = output.pair;
        pairLabel_ = LanguageDisplayName::pair(output.pair.source, output.pair.target);
        emit changed();
        countLanguageHintShowing();
        if (!providers().isEmpty() && pid == providers().first().id)
            lookUpTranslatedWord();
        endRun(run, QStringLiteral("ok via ") + output.engineName);
        stopTickerIfIdle();
        return;
    }

    const auto error = translationError(result.error());
    const bool cancellation = error && error->errorCase() == TranslationError::Case::cancelled;
    if (cancellation) {
        // A run replaced by a newer one leaves the status to that run.
        if (!current && engineTasks_.contains(engineID)) {
            endRun(run, QStringLiteral("cancelled"));
            return;
        }
        engineTasks_.remove(engineID);
        setStatus(engineID, EngineStatus::idle());
        endRun(run, QStringLiteral("cancelled"));
        stopTickerIfIdle();
        return;
    }
    if (!current) {
        endRun(run, QStringLiteral("cancelled"));
        return;
    }
    engineTasks_.remove(engineID);
    if (error && error->errorCase() == TranslationError::Case::languagePackMissing) {
        setStatus(engineID, EngineStatus::needsPack(error->source(), error->target()));
        endRun(run, QStringLiteral("needs language pack ") +
                        error->source().value_or(QStringLiteral("auto")) + QStringLiteral("→") +
                        error->target());
    } else if (error && error->errorCase() == TranslationError::Case::targetUndecided) {
        setStatus(engineID, EngineStatus::needsTarget(error->detected()));
        endRun(run, QStringLiteral("already ") + error->detected() +
                        QStringLiteral(", no secondary — asking for a target"));
    } else {
        setStatus(engineID, EngineStatus::failed(
                                TranslationErrorPresenter::message(result.error(), *services_.environment)));
        endRun(run, QStringLiteral("failed: ") + describeError(result.error()));
    }
    stopTickerIfIdle();
}

void TranslationResultModel::downloadPackAndRetry(const QString& engineID) {
    const auto current = status(engineID);
    if (!current || current->kind != EngineStatus::Kind::needsPack)
        return;
    const EngineStatus pack = *current;
    if (const auto found = engineTasks_.constFind(engineID); found != engineTasks_.constEnd())
        found->token.cancel();
    // Without the engine itself no pair can be installed: say so instead of spinning.
    if (services_.onDeviceEngineInstalled && !services_.onDeviceEngineInstalled()) {
        engineTasks_.remove(engineID);
        setStatus(engineID, EngineStatus::failed(TranslationErrorPresenter::message(
                                TranslationError::unavailable(), *services_.environment)));
        stopTickerIfIdle();
        return;
    }
    const quint64 generation = ++nextGeneration_;
    engineTasks_.insert(engineID, EngineRun{generation, CancellationToken()});
    setStatus(engineID, EngineStatus::running());
    startTicker();
    QPointer<TranslationResultModel> self(this);
    services_.downloadPack(pack.source, pack.text, [self, engineID, generation](AsyncResult<bool> result) {
        if (!self || !self->isCurrentRun(engineID, generation))
            return;
        self->engineTasks_.remove(engineID);
        if (result.hasValue()) {
            self->setStatus(engineID, EngineStatus::idle());
            self->translate(engineID);
            return;
        }
        self->setStatus(engineID, EngineStatus::failed(TranslationErrorPresenter::message(
                                      result.error(), *self->services_.environment)));
        self->stopTickerIfIdle();
    });
}

void TranslationResultModel::startTicker() {
    elapsedSeconds_ = 0;
    emit changed();
    ticker_.cancel();
    QPointer<TranslationResultModel> self(this);
    ticker_ = services_.scheduler->repeat(1.0, [self] {
        if (!self)
            return;
        if (self->phase_ == Phase::recognizing || self->isTranslatingAnything()) {
            ++self->elapsedSeconds_;
            emit self->changed();
        }
    });
}

void TranslationResultModel::stopTickerIfIdle() {
    if (isTranslatingAnything())
        return;
    ticker_.cancel();
    ticker_ = {};
}
