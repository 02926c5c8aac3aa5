#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/render/TranslatedTextLayout.h"
#include "core/translation/AsyncResult.h"
#include "core/translation/TextBlock.h"
#include "core/translation/TranslationLanguagePair.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "core/translation/TranslationProviding.h"
#include "translation/TranslationDiagnostics.h"

#include <QFuture>
#include <QImage>
#include <QStringList>
#include <optional>

class TranslationService;

// From an image to translated text laid back into it: recognise the text and group it
// into blocks, then translate the blocks (one request each) and lay the translations
// over the image as translated-text elements. Keeps no state between calls. Stages go
// to the diagnostics run the caller passes; none writes nothing.
namespace TranslationPipeline {

struct Output {
    QList<AnnotationElement> elements;
    QList<TextBlock> blocks;
    TranslationLanguagePair pair;
    QString engineName;
    QString providerID;
    // One per block, index for index.
    QStringList translations;
    // Laid-out runs that did not fit their room even at the smallest size.
    int overflowCount = 0;

    QString translatedText() const;
    QString sourceText() const;

    friend bool operator==(const Output&, const Output&) = default;
};

struct Layout {
    QList<AnnotationElement> elements;
    int overflows = 0;
};

// Recognises the image's lines with the user's recognition languages and groups them;
// no text gives no blocks. Runs on the thread pool and never fails.
QFuture<QList<TextBlock>> recognize(const QImage& image,
                                    const TranslationDiagnostics::RunPointer& diagnostics = {});

// Translates through the translation service (its current engine when no
// configuration is given; the target comes from the preferences) and lays the
// result out away from the main thread. `onPartial` is only used for a single block.
// Main thread; completes there after the call has returned. Service errors pass unchanged.
void translate(TranslationService& service, const QList<TextBlock>& blocks, const QImage& image,
               const std::optional<TranslationProviderConfiguration>& configuration, bool userInitiated,
               TranslationProviding::PartialCallback onPartial,
               const TranslationDiagnostics::RunPointer& diagnostics, AsyncCallback<Output> done);

// recognize, then translate with the same image, configuration and flag and no
// partial handler.
void run(TranslationService& service, const QImage& image,
         const std::optional<TranslationProviderConfiguration>& configuration, bool userInitiated,
         const TranslationDiagnostics::RunPointer& diagnostics, AsyncCallback<Output> done);

// One translated-text element per visual paragraph, fitted into the room the source
// text and its neighbours leave. `translations` holds one text per block.
Layout layout(const QList<TextBlock>& blocks, const QStringList& translations, const QImage& image,
              const TranslationLanguagePair& pair,
              const TranslationDiagnostics::RunPointer& diagnostics = {});

// The room for run `index` (a valid index of `sourceBoxes`): the image less the boxes
// placed for earlier runs and the source boxes of later ones, grown at most 1.6 times
// as wide and 2.5 line heights higher, never cutting into the run's own box.
TranslatedTextLayout::Space space(qsizetype index, const QList<QRectF>& sourceBoxes, const QSizeF& imageSize,
                                  const QList<QRectF>& placed, double lineHeight);

// "1600x900px languages=en-US,zh-Hans"
QString recognitionBeginDetail(const QSize& imageSize, const QStringList& languages);

} // namespace TranslationPipeline
