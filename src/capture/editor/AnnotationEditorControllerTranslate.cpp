// The text-recognition and translate modes: the mode flags, a translate run through the
// pipeline, showing and hiding its blocks, provider switches and the language pack.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/TranslatedBlockText.h"
#include "capture/editor/EditorLanguageServices.h"
#include "capture/editor/EditorTranslationPipeline.h"
#include "core/translation/TranslationError.h"
#include "core/translation/WordLookup.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/services/OwnPasteboard.h"
#include "shared/translation/TranslationEnvironment.h"
#include "shared/translation/TranslationErrorPresenter.h"
#include "shared/translation/TranslationKeychain.h"
#include "shared/translation/TranslationService.h"

#include <QElapsedTimer>
#include <QPointer>

using Kind = AnnotationKind::Case;
using State = AnnotationEditorController::TranslateState;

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
bool translationAvailable() {
    TranslationDiagnostics::global(QStringLiteral("availabilityChecks"), 1);
    return TranslationEnvironment::current().providerForNewTranslation().has_value();
}
QString unavailableReason() {
    return L(TranslationEnvironment::current().unavailableReasonKey());
}
std::optional<TranslationProviderConfiguration> providerWithID(const QString& id) {
    for (const auto& p : TranslationEnvironment::current().providers()) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}
} // namespace

void AnnotationEditorController::setOCRState(const OCRState& state) {
    publish(ocrState_, state, &AnnotationEditorController::ocrStateChanged);
}

void AnnotationEditorController::setTranslateState(const TranslateState& state) {
    publish(translateState_, state, &AnnotationEditorController::translateStateChanged);
}

QString AnnotationEditorController::pairLabel(const TranslationLanguagePair& pair) {
    return LanguageDisplayName::pair(pair.source, pair.target);
}

// MARK: Derived values

QList<QUuid> AnnotationEditorController::translatedElementIDs() const {
    QList<QUuid> ids;
    for (const auto& e : document_.elements) {
        if (e.kind.is(Kind::translatedText))
            ids.append(e.id);
    }
    return ids;
}

bool AnnotationEditorController::translationsHidden() const {
    return std::any_of(document_.elements.begin(), document_.elements.end(), [](const AnnotationElement& e) {
        return e.kind.is(Kind::translatedText) && e.kind.blockPayload()->isHidden;
    });
}

bool AnnotationEditorController::showsStyleControls() const {
    return showsColorControl() || showsWidthControl() || intensityKind().has_value() ||
           showsEffectStyleControls();
}

bool AnnotationEditorController::showsTranslateRow() const {
    return !ocrMode_ && translateMode_ && !showsStyleControls();
}

QList<TranslationProviderConfiguration> AnnotationEditorController::translateProviders() const {
    return TranslationEnvironment::current().providers();
}

// MARK: Modes

void AnnotationEditorController::toggleOCRMode() {
    if (!supportsOCR)
        return;
    if (ocrMode_) {
        publish(ocrMode_, false, &AnnotationEditorController::ocrModeChanged);
        return;
    }
    if (tool_ != AnnotationTool::select)
        setTool(AnnotationTool::select);
    clearSelection();
    publish(ocrMode_, true, &AnnotationEditorController::ocrModeChanged);
}

void AnnotationEditorController::enterTranslateMode() {
    if (ocrMode_)
        publish(ocrMode_, false, &AnnotationEditorController::ocrModeChanged);
    if (tool_ != AnnotationTool::select)
        setTool(AnnotationTool::select);
    clearSelection();
}

void AnnotationEditorController::toggleTranslate() {
    if (!supportsTranslation)
        return;
    const bool running = translateState_.state == State::Case::running;
    if ((hasTranslations() || running) && !showsTranslateRow()) {
        enterTranslateMode();
        if (hasTranslations())
            setTranslationsHidden(false);
        publish(translateMode_, true, &AnnotationEditorController::translateModeChanged);
        return;
    }
    if (!hasTranslations()) {
        if (running) {
            publish(translateMode_, false, &AnnotationEditorController::translateModeChanged);
            return;
        }
        TranslationDiagnostics::note(
            QStringLiteral("toolbar translate tapped (editor %1)").arg(sizeText(document_.base)));
        enterTranslateMode();
        publish(translateMode_, true, &AnnotationEditorController::translateModeChanged);
        if (!hasTranslations() && translateState_.state != State::Case::running)
            translateNow();
        return;
    }
    setTranslationsHidden(true);
    publish(translateMode_, false, &AnnotationEditorController::translateModeChanged);
}

// MARK: Translate runs

void AnnotationEditorController::translateNow() {
    const auto run = TranslationDiagnostics::begin(QStringLiteral("editor"));
    if (!translationAvailable()) {
        run->end(QStringLiteral("unavailable"));
        setTranslateState(failedState(unavailableReason()));
        return;
    }
    translateCancellation_.cancel();
    translateCancellation_ = CancellationToken();
    const auto cancellation = translateCancellation_;
    const int generation = ++translateGeneration_;
    setTranslateState(stateOf(State::Case::running));
    startTranslateTicker();
    const QImage image = document_.base;
    const QString providerID = translateProviderID_;
    run->stage(QStringLiteral("editor.start"), sizeText(image) + QStringLiteral(" via ") + providerID);

    QPointer<AnnotationEditorController> self(this);
    const auto configuration = providerWithID(providerID);
    EditorTranslationPipeline::shared().recognize(image, run, [=](QList<TextBlock> blocks) {
        EditorTranslationPipeline::shared().translate(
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
                self->setTranslateState(failedState(TranslationErrorPresenter::message(result.error())));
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

void AnnotationEditorController::applyTranslation(const EditorTranslationPipeline::Output& output,
                                                  const TranslationDiagnostics::RunPointer& run) {
    QElapsedTimer timer;
    timer.start();
    replaceTranslations(output.elements);
    run->stage(QStringLiteral("document.insert"),
               QString::asprintf("%d element(s) + canvas invalidate in %.0fms", int(output.elements.size()),
                                 timer.nsecsElapsed() / 1e6));
    const auto label = pairLabel(output.pair);
    publish(lastTranslationPair_, std::optional(output.pair),
            &AnnotationEditorController::lastTranslationPairChanged);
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

void AnnotationEditorController::startTranslateTicker() {
    publish(translateElapsedSeconds_, 0, &AnnotationEditorController::translateElapsedSecondsChanged);
    translateTicker_.cancel();
    QPointer<AnnotationEditorController> self(this);
    translateTicker_ = Platform::scheduler().repeat(1.0, [self] {
        if (!self || self->translateState_.state != State::Case::running)
            return;
        self->publish(self->translateElapsedSeconds_, self->translateElapsedSeconds_ + 1,
                      &AnnotationEditorController::translateElapsedSecondsChanged);
        emit self->aboutToChange();
    });
}

void AnnotationEditorController::stopTranslateTicker() {
    translateTicker_.cancel();
    translateTicker_ = {};
}

void AnnotationEditorController::replaceTranslations(const QList<AnnotationElement>& elements) {
    const auto before = document_.snapshot();
    QHash<QString, double> lockedSizes;
    for (const auto& e : document_.elements) {
        if (!e.kind.is(Kind::translatedText))
            continue;
        const auto* block = e.kind.blockPayload();
        if (block->fontSizeLocked && !lockedSizes.contains(block->source))
            lockedSizes.insert(block->source, e.style.fontSize);
    }
    changeDocument([&](AnnotationDocument& document) {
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
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    recordStep(before);
    onChange();
}

void AnnotationEditorController::setTranslationsHidden(bool hidden) {
    const auto count = document_.elements.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (!document_.elements[i].kind.is(Kind::translatedText))
            continue;
        changeDocument([&](AnnotationDocument& document) {
            auto block = *document.elements[i].kind.blockPayload();
            block.isHidden = hidden;
            document.elements[i].kind = AnnotationKind::translatedText(block);
        });
    }
    if (hidden) {
        const auto ids = translatedElementIDs();
        if (selectedID_ && ids.contains(*selectedID_))
            setSelectedID(std::nullopt);
        auto co = coSelectedIDs_;
        for (const auto& id : ids)
            co.remove(id);
        setCoSelectedIDs(co);
    }
    onChange();
}

void AnnotationEditorController::switchTranslateProvider(
    const TranslationProviderConfiguration& configuration) {
    if (configuration.id == translateProviderID_ && translateState_.state != State::Case::idle)
        return;
    publish(translateProviderID_, configuration.id, &AnnotationEditorController::translateProviderIDChanged);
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

void AnnotationEditorController::downloadLanguagePackAndRetry() {
    if (translateState_.state != State::Case::needsLanguagePack)
        return;
    const auto source = translateState_.source;
    const auto target = translateState_.target;
    setTranslateState(stateOf(State::Case::running));
    QPointer<AnnotationEditorController> self(this);
    EditorLanguageServices::shared().downloadLanguagePack(source, target, [self](AsyncResult<bool> result) {
        if (!self)
            return;
        if (result.hasValue())
            self->translateNow();
        else
            self->setTranslateState(failedState(TranslationErrorPresenter::message(result.error())));
    });
}

void AnnotationEditorController::retranslate(const QString& target) {
    TranslationService::shared().setSessionTargetOverride(target);
    translateNow();
}

void AnnotationEditorController::lookUpWord(const QString& text) {
    if (!WordLookup::word(text)) {
        publish(dictionary_, std::optional<DictionaryEntry>(),
                &AnnotationEditorController::dictionaryChanged);
        return;
    }
    QPointer<AnnotationEditorController> self(this);
    EditorLanguageServices::shared().dictionaryEntry(text, [self](std::optional<DictionaryEntry> entry) {
        if (self)
            self->publish(self->dictionary_, entry, &AnnotationEditorController::dictionaryChanged);
    });
}

bool AnnotationEditorController::copyTranslations(Pasteboard& pasteboard) {
    QList<TranslatedBlock> blocks;
    for (const auto& e : document_.elements) {
        if (e.kind.is(Kind::translatedText))
            blocks.append(*e.kind.blockPayload());
    }
    const auto text = TranslatedBlockText::joined(blocks);
    if (text.isEmpty())
        return false;
    OwnPasteboard::writeString(OwnPasteboardWrite::derived, text, pasteboard);
    return true;
}
