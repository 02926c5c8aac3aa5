#pragma once
#include "annotation/AnnotationElement.h"
#include "core/translation/AsyncResult.h"
#include "core/translation/CancellationToken.h"
#include "core/translation/TextBlock.h"
#include "core/translation/TranslationLanguagePair.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationPipeline.h"

#include <QImage>
#include <memory>

class TranslationEnvironment;
class TranslationService;

// The editor's door to the translation pipeline: recognises the text of an image and lays
// its translation into it as translated-text elements. Results arrive on the main thread;
// a cancelled token makes `translate` finish with TranslationError::cancelled. The stages
// go to the given run. Tests pass a scripted one.
class EditorTranslationPipeline {
public:
    using Output = TranslationPipeline::Output;

    virtual ~EditorTranslationPipeline() = default;
    // Never fails; blocks in reading order.
    virtual void recognize(const QImage& image, const TranslationDiagnostics::RunPointer& run,
                           std::function<void(QList<TextBlock>)> done) = 0;
    // No configuration: the translation service chooses the provider.
    virtual void translate(const QList<TextBlock>& blocks, const QImage& image,
                           const std::optional<TranslationProviderConfiguration>& configuration,
                           bool userInitiated, const CancellationToken& cancellation,
                           const TranslationDiagnostics::RunPointer& run, AsyncCallback<Output> done) = 0;

    // What the translations read: the providers, the provider of a new translation and why
    // none can run.
    virtual TranslationEnvironment& environment() = 0;
    // The target a retranslation chose, kept for the rest of the session.
    virtual void setSessionTargetOverride(const QString& target) = 0;

    // Over the translation pipeline and the program's translation service, which outlives
    // every editor.
    static std::shared_ptr<EditorTranslationPipeline> over(TranslationService& service);
    // Where the program runs without translation: text is recognised, nothing translates.
    static std::shared_ptr<EditorTranslationPipeline> unavailable();
};
