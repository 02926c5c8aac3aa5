// The text-recognition and translate modes: the mode flags, a translate run through the
// pipeline, showing and hiding its blocks, provider switches and the language pack.
#include "editor/session/EditorTranslateSession.h"

#include "annotation/TranslatedBlockText.h"
#include "clipboard/OwnClipboard.h"
#include "core/translation/TranslationError.h"
#include "core/translation/WordLookup.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorPublish.h"
#include "editor/session/EditorStyleVisibility.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationErrorPresenter.h"
#include "translation/TranslationKeychain.h"

#include <QElapsedTimer>
#include <QPointer>

using Kind = AnnotationKind::Case;
using State = EditorTranslateSession::TranslateState;

namespace {
State stateOf(State::Case c) {
    State s;
    s.state = c;
    return s;
}
State failedState(const QString& message) {
    auto s = stateOf(State::Case::failed);
    s.message = message;
    return s;
}
QString sizeText(const QImage& image) {
    return QStringLiteral("%1x%2px").arg(image.width()).arg(image.height());
}
bool translationAvailable(TranslationEnvironment& environment) {
    TranslationDiagnostics::global(QStringLiteral("availabilityChecks"), 1);
    return environment.providerForNewTranslation().has_value();
}
std::optional<TranslationProviderConfiguration> providerWithID(TranslationEnvironment& environment,
                                                               const QString& id) {
    for (const auto& p : environment.providers()) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}
} // namespace

EditorTranslateSession::EditorTranslateSession(EditorDocumentSession& session,
                                               const EditorStyleVisibility& visibility,
                                               std::shared_ptr<EditorTranslationPipeline> pipeline,
                                               std::shared_ptr<EditorLanguageServices> language,
                                               std::function<void()> selectTool)
    : session_(session), visibility_(visibility), pipeline_(std::move(pipeline)),
      language_(std::move(language)), selectTool_(std::move(selectTool)) {
    const auto providers = pipeline_->environment().providers();
    translateProviderID_ =
        providers.isEmpty() ? TranslationProviderConfiguration::onDevice().id : providers.first().id;
}

// A late result or tick must not reach a dead session.
EditorTranslateSession::~EditorTranslateSession() {
    translateCancellation_.cancel();
    translateTicker_.cancel();
}

void EditorTranslateSession::leaveOCRMode() {
    if (ocrMode_)
        publishField(this, ocrMode_, false, &EditorTranslateSession::ocrModeChanged);
}

void EditorTranslateSession::setOCRState(const OCRState& state) {
    publishField(this, ocrState_, state, &EditorTranslateSession::ocrStateChanged);
}

void EditorTranslateSession::setTranslateState(const TranslateState& state) {
    publishField(this, translateState_, state, &EditorTranslateSession::translateStateChanged);
}

QString EditorTranslateSession::pairLabel(const TranslationLanguagePair& pair) {
    return LanguageDisplayName::pair(pair.source, pair.target);
}

// MARK: Derived values

QList<QUuid> EditorTranslateSession::translatedElementIDs() const {
    QList<QUuid> ids;
    for (const auto& e : session_.document().elements) {
        if (e.kind.is(Kind::translatedText))
            ids.append(e.id);
    }
    return ids;
}

bool EditorTranslateSession::translationsHidden() const {
    return std::any_of(session_.document().elements.begin(), session_.document().elements.end(),
                       [](const AnnotationElement& e) {
                           return e.kind.is(Kind::translatedText) && e.kind.blockPayload()->isHidden;
                       });
}

bool EditorTranslateSession::showsTranslateRow() const {
    return !ocrMode_ && translateMode_ && !visibility_.showsStyleControls();
}

QList<TranslationProviderConfiguration> EditorTranslateSession::translateProviders() const {
    return pipeline_->environment().providers();
}

// MARK: Modes

void EditorTranslateSession::toggleOCRMode() {
    if (ocrMode_) {
        publishField(this, ocrMode_, false, &EditorTranslateSession::ocrModeChanged);
        return;
    }
    selectTool_();
    session_.clearSelection();
    publishField(this, ocrMode_, true, &EditorTranslateSession::ocrModeChanged);
}

void EditorTranslateSession::enterTranslateMode() {
    if (ocrMode_)
        publishField(this, ocrMode_, false, &EditorTranslateSession::ocrModeChanged);
    selectTool_();
    session_.clearSelection();
}

void EditorTranslateSession::toggleTranslate() {
    const bool running = translateState_.state == State::Case::running;
    if ((hasTranslations() || running) && !showsTranslateRow()) {
        enterTranslateMode();
        if (hasTranslations())
            setTranslationsHidden(false);
        publishField(this, translateMode_, true, &EditorTranslateSession::translateModeChanged);
        return;
    }
    if (!hasTranslations()) {
        if (running) {
            publishField(this, translateMode_, false, &EditorTranslateSession::translateModeChanged);
            return;
        }
        TranslationDiagnostics::note(
            QStringLiteral("toolbar translate tapped (editor %1)").arg(sizeText(session_.document().base)));
        enterTranslateMode();
        publishField(this, translateMode_, true, &EditorTranslateSession::translateModeChanged);
        if (!hasTranslations() && translateState_.state != State::Case::running)
            translateNow();
        return;
    }
    setTranslationsHidden(true);
    publishField(this, translateMode_, false, &EditorTranslateSession::translateModeChanged);
}

// MARK: Translate runs

void EditorTranslateSession::translateNow() {
    TranslationEnvironment& environment = pipeline_->environment();
    const auto run = TranslationDiagnostics::begin(QStringLiteral("editor"), environment);
    if (!translationAvailable(environment)) {
        run->end(QStringLiteral("unavailable"));
        setTranslateState(failedState(L(environment.unavailableReasonKey())));
        return;
    }
    translateCancellation_.cancel();
    translateCancellation_ = CancellationToken();
    const auto cancellation = translateCancellation_;
    const int generation = ++translateGeneration_;
    setTranslateState(stateOf(State::Case::running));
    startTranslateTicker();
    const QImage image = session_.document().base;
    const QString providerID = translateProviderID_;
    run->stage(QStringLiteral("editor.start"), sizeText(image) + QStringLiteral(" via ") + providerID);

    QPointer<EditorTranslateSession> self(this);
    const auto configuration = providerWithID(environment, providerID);
    const auto pipeline = pipeline_;
    pipeline->recognize(image, run, [=](QList<TextBlock> blocks) {
        pipeline->translate(
            blocks, image, configuration, true, cancellation, run,
            [=](AsyncResult<EditorTranslationPipeline::Output> result) {
                if (result.hasValue()) {
                    if (!self || cancellation.isCancelled()) {
                        run->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
                        return;
                    }
                    self->applyTranslation(result.value(), run);
                    return;
                }
                std::optional<TranslationError> error;
                try {
                    std::rethrow_exception(result.error());
                } catch (const TranslationError& e) {
                    error = e;
                } catch (...) {
                }
                if (error && error->errorCase() == TranslationError::Case::cancelled &&
                    cancellation.isCancelled()) {
                    run->end(QStringLiteral("cancelled"));
                    // Only this run's own ticker; a newer run keeps counting.
                    if (self && self->translateGeneration_ == generation)
                        self->stopTranslateTicker();
                    return;
                }
                if (!self || cancellation.isCancelled()) {
                    run->end(QStringLiteral("cancelled after the result arrived (editor closed?)"));
                    return;
                }
                self->stopTranslateTicker();
                if (error && error->errorCase() == TranslationError::Case::languagePackMissing) {
                    auto state = stateOf(State::Case::needsLanguagePack);
                    state.source = error->source();
                    state.target = error->target();
                    self->setTranslateState(state);
                    run->end(QStringLiteral("needs language pack ") +
                             error->source().value_or(QStringLiteral("auto")) + QStringLiteral("→") +
                             error->target());
                    return;
                }
                if (error && error->errorCase() == TranslationError::Case::targetUndecided) {
                    auto state = stateOf(State::Case::needsTarget);
                    state.source = error->detected();
                    self->setTranslateState(state);
                    run->end(QStringLiteral("already ") + error->detected() +
                             QStringLiteral(", no secondary — asking for a target"));
                    return;
                }
                self->setTranslateState(failedState(
                    TranslationErrorPresenter::message(result.error(), self->pipeline_->environment())));
                QString description = QStringLiteral("unknown error");
                try {
                    std::rethrow_exception(result.error());
                } catch (const std::exception& e) {
                    description = QString::fromUtf8(e.what());
                } catch (...) {
                }
                run->end(QStringLiteral("failed: ") + description);
            });
    });
}

void EditorTranslateSession::applyTranslation(const EditorTranslationPipeline::Output& output,
                                              const TranslationDiagnostics::RunPointer& run) {
    QElapsedTimer timer;
    timer.start();
    replaceTranslations(output.elements);
    run->stage(QStringLiteral("document.insert"),
               QString::asprintf("%d session_.element(s) + canvas invalidate in %.0fms",
                                 int(output.elements.size()), timer.nsecsElapsed() / 1e6));
    const auto label = pairLabel(output.pair);
    publishField(this, lastTranslationPair_, std::optional(output.pair),
                 &EditorTranslateSession::lastTranslationPairChanged);
    QStringList texts;
    for (const auto& block : output.blocks)
        texts.append(block.text);
    lookUpWord(texts.join(u' '));
    stopTranslateTicker();
    auto state = stateOf(State::Case::ready);
    state.count = int(output.elements.size());
    state.overflow = output.overflowCount;
    state.pairLabel = label;
    state.engine = output.engineName;
    setTranslateState(state);
    run->end(QStringLiteral("ok ") + label + QStringLiteral(" via ") + output.engineName);
}

void EditorTranslateSession::startTranslateTicker() {
    publishField(this, translateElapsedSeconds_, 0, &EditorTranslateSession::translateElapsedSecondsChanged);
    translateTicker_.cancel();
    QPointer<EditorTranslateSession> self(this);
    translateTicker_ = session_.scheduler().repeat(1.0, [self] {
        if (!self || self->translateState_.state != State::Case::running)
            return;
        publishField(self.data(), self->translateElapsedSeconds_, self->translateElapsedSeconds_ + 1,
                     &EditorTranslateSession::translateElapsedSecondsChanged);
        emit self->aboutToChange();
    });
}

void EditorTranslateSession::stopTranslateTicker() {
    translateTicker_.cancel();
    translateTicker_ = {};
}

void EditorTranslateSession::replaceTranslations(const QList<AnnotationElement>& elements) {
    const auto before = session_.document().snapshot();
    QHash<QString, double> lockedSizes;
    for (const auto& e : session_.document().elements) {
        if (!e.kind.is(Kind::translatedText))
            continue;
        const auto* block = e.kind.blockPayload();
        if (block->fontSizeLocked && !lockedSizes.contains(block->source))
            lockedSizes.insert(block->source, e.style.fontSize);
    }
    session_.changeDocument([&](AnnotationDocument& document) {
        document.elements.removeIf(
            [](const AnnotationElement& e) { return e.kind.is(Kind::translatedText); });
        for (auto e : elements) {
            if (!e.kind.is(Kind::translatedText))
                continue;
            auto block = *e.kind.blockPayload();
            if (const auto size = lockedSizes.find(block.source); size != lockedSizes.end()) {
                block.fontSizeLocked = true;
                e.kind = AnnotationKind::translatedText(block);
                e.style.fontSize = *size;
            }
            document.elements.append(e);
        }
    });
    session_.setSelectedID(std::nullopt);
    session_.setCoSelectedIDs({});
    session_.recordStep(before);
    session_.changed();
}

void EditorTranslateSession::setTranslationsHidden(bool hidden) {
    const auto count = session_.document().elements.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (!session_.document().elements[i].kind.is(Kind::translatedText))
            continue;
        session_.changeDocument([&](AnnotationDocument& document) {
            auto block = *document.elements[i].kind.blockPayload();
            block.isHidden = hidden;
            document.elements[i].kind = AnnotationKind::translatedText(block);
        });
    }
    if (hidden) {
        const auto ids = translatedElementIDs();
        if (session_.selectedID() && ids.contains(*session_.selectedID()))
            session_.setSelectedID(std::nullopt);
        auto co = session_.coSelectedIDs();
        for (const auto& id : ids)
            co.remove(id);
        session_.setCoSelectedIDs(co);
    }
    session_.changed();
}

void EditorTranslateSession::switchTranslateProvider(const TranslationProviderConfiguration& configuration) {
    if (configuration.id == translateProviderID_ && translateState_.state != State::Case::idle)
        return;
    publishField(this, translateProviderID_, configuration.id,
                 &EditorTranslateSession::translateProviderIDChanged);
    // The on-device engine has no system-version gate here; a missing pair is reported by the run.
    const bool ready =
        configuration.isOnDevice() ||
        (configuration.isComplete() && TranslationKeychain::hasAPIKey(configuration.keychainAccount));
    if (ready) {
        translateNow();
        return;
    }
    translateCancellation_.cancel();
    stopTranslateTicker();
    setTranslateState(failedState(L(QStringLiteral("translate.provider.notReady"),
                                    configuration.displayName([](const QString& key) { return L(key); }))));
}

void EditorTranslateSession::downloadLanguagePackAndRetry() {
    if (translateState_.state != State::Case::needsLanguagePack)
        return;
    const auto source = translateState_.source;
    const auto target = translateState_.target;
    setTranslateState(stateOf(State::Case::running));
    QPointer<EditorTranslateSession> self(this);
    language_->downloadLanguagePack(source, target, [self](AsyncResult<bool> result) {
        if (!self)
            return;
        if (result.hasValue())
            self->translateNow();
        else
            self->setTranslateState(failedState(
                TranslationErrorPresenter::message(result.error(), self->pipeline_->environment())));
    });
}

void EditorTranslateSession::retranslate(const QString& target) {
    pipeline_->setSessionTargetOverride(target);
    translateNow();
}

void EditorTranslateSession::lookUpWord(const QString& text) {
    if (!WordLookup::word(text)) {
        publishField(this, dictionary_, std::optional<DictionaryEntry>(),
                     &EditorTranslateSession::dictionaryChanged);
        return;
    }
    QPointer<EditorTranslateSession> self(this);
    language_->dictionaryEntry(text, [self](std::optional<DictionaryEntry> entry) {
        if (self)
            publishField(self.data(), self->dictionary_, entry, &EditorTranslateSession::dictionaryChanged);
    });
}

bool EditorTranslateSession::copyTranslations(Clipboard& clipboard) {
    QList<TranslatedBlock> blocks;
    for (const auto& e : session_.document().elements) {
        if (e.kind.is(Kind::translatedText))
            blocks.append(*e.kind.blockPayload());
    }
    const auto text = TranslatedBlockText::joined(blocks);
    if (text.isEmpty())
        return false;
    OwnClipboard::writeString(OwnClipboardWrite::derived, text, clipboard);
    return true;
}
