#include "translation/TranslationPipeline.h"

#include "core/text/Graphemes.h"
#include "core/translation/TextBlockGrouping.h"
#include "core/translation/TextBlockLayoutText.h"
#include "core/translation/TranslationError.h"
#include "recognition/OCRLanguagePreference.h"
#include "recognition/TextRecognizer.h"
#include "translation/TranslationService.h"

#include <QCoreApplication>
#include <QHash>
#include <QtConcurrent/qtconcurrenttask.h>

namespace TranslationPipeline {

namespace {

// Pool priority of the layout: the user waits for it.
constexpr int userInitiatedPriority = 1;

// Completes on the main thread after the caller has returned, as the service does.
void complete(AsyncCallback<Output> done, AsyncResult<Output> result) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
        Qt::QueuedConnection);
}

} // namespace

QString Output::translatedText() const {
    return TextBlockLayoutText::render(blocks, translations);
}

QString Output::sourceText() const {
    return TextBlockLayoutText::render(blocks);
}

QString recognitionBeginDetail(const QSize& imageSize, const QStringList& languages) {
    return QStringLiteral("%1x%2px languages=%3")
        .arg(imageSize.width())
        .arg(imageSize.height())
        .arg(languages.join(u','));
}

QFuture<QList<TextBlock>> recognize(const QImage& image,
                                    const TranslationDiagnostics::RunPointer& diagnostics) {
    TranslationDiagnostics::stage(diagnostics, QStringLiteral("ocr.begin"),
                                  recognitionBeginDetail(image.size(), OCRLanguagePreference::languages()));
    const QSizeF imageSize = image.size();
    return TextRecognizer().recognizeLines(image).then(
        [diagnostics, imageSize](const QList<RecognizedLine>& lines) {
            TranslationDiagnostics::stage(diagnostics, QStringLiteral("ocr.recognition"),
                                          QStringLiteral("%1 line(s)").arg(lines.size()));
            const QList<TextBlock> blocks = TextBlockGrouping::group(lines, imageSize);
            qsizetype characters = 0;
            for (const TextBlock& block : blocks)
                characters += Graphemes::count(block.text);
            TranslationDiagnostics::stage(
                diagnostics, QStringLiteral("ocr.group"),
                QStringLiteral("%1 block(s), %2 char(s)").arg(blocks.size()).arg(characters));
            return blocks;
        });
}

void translate(TranslationService& service, const QList<TextBlock>& blocks, const QImage& image,
               const std::optional<TranslationProviderConfiguration>& configuration, bool userInitiated,
               TranslationProviding::PartialCallback onPartial,
               const TranslationDiagnostics::RunPointer& diagnostics, AsyncCallback<Output> done) {
    if (blocks.isEmpty())
        return complete(std::move(done),
                        AsyncResult<Output>::failure(TranslationError::nothingToTranslate()));

    QList<TranslationRequest> requests;
    for (qsizetype i = 0; i < blocks.size(); ++i)
        requests.append({QString::number(i), blocks[i].translatableText()});

    TranslationService::Options options;
    options.configuration = configuration;
    options.detectionSample = TextBlockLayoutText::render(blocks);
    options.userInitiated = userInitiated;
    options.records = true;
    // Streamed text only makes sense when it is the whole translation.
    if (blocks.size() == 1)
        options.onPartial = std::move(onPartial);
    options.run = diagnostics;

    service.translate(
        requests, options,
        [blocks, image, requests, diagnostics,
         done = std::move(done)](AsyncResult<TranslationService::Outcome> result) mutable {
            if (!result.hasValue())
                return done(AsyncResult<Output>::failure(result.error()));
            const TranslationService::Outcome& outcome = result.value();
            QHash<QString, QString> answered;
            for (const TranslationResult& r : outcome.results)
                answered.insert(r.id, r.targetText);
            QStringList translations;
            for (const TranslationRequest& request : requests)
                translations.append(answered.value(request.id, request.text));
            TranslationDiagnostics::stage(
                diagnostics, QStringLiteral("service.done"),
                QStringLiteral("%1 result(s) via %2").arg(outcome.results.size()).arg(outcome.engineName));

            Output output{{}, blocks, outcome.pair, outcome.engineName, outcome.providerID, translations, 0};
            const TranslationLanguagePair pair = outcome.pair;
            QtConcurrent::task([blocks, translations, image, pair, diagnostics] {
                return layout(blocks, translations, image, pair, diagnostics);
            })
                .withPriority(userInitiatedPriority)
                .spawn()
                .then(QCoreApplication::instance(), [output = std::move(output), diagnostics,
                                                     done = std::move(done)](const Layout& laid) mutable {
                    output.elements = laid.elements;
                    output.overflowCount = laid.overflows;
                    TranslationDiagnostics::stage(diagnostics, QStringLiteral("layout"),
                                                  QStringLiteral("%1 element(s), %2 overflow(s)")
                                                      .arg(laid.elements.size())
                                                      .arg(laid.overflows));
                    done(AsyncResult<Output>::success(std::move(output)));
                });
        });
}

void run(TranslationService& service, const QImage& image,
         const std::optional<TranslationProviderConfiguration>& configuration, bool userInitiated,
         const TranslationDiagnostics::RunPointer& diagnostics, AsyncCallback<Output> done) {
    recognize(image, diagnostics)
        .then(&service, [service = &service, image, configuration, userInitiated, diagnostics,
                         done = std::move(done)](const QList<TextBlock>& blocks) mutable {
            translate(*service, blocks, image, configuration, userInitiated, nullptr, diagnostics,
                      std::move(done));
        });
}

} // namespace TranslationPipeline
