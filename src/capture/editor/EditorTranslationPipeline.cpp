#include "capture/editor/EditorTranslationPipeline.h"

#include "core/translation/TranslationError.h"

#include <QCoreApplication>

namespace {
// Over the shared translation pipeline: recognition on the thread pool, translation
// through the translation service.
class SystemPipeline final : public EditorTranslationPipeline {
public:
    void recognize(const QImage& image, const TranslationDiagnostics::RunPointer& run,
                   std::function<void(QList<TextBlock>)> done) override {
        TranslationPipeline::recognize(image, run)
            .then(QCoreApplication::instance(), [done](const QList<TextBlock>& blocks) { done(blocks); });
    }
    void translate(const QList<TextBlock>& blocks, const QImage& image,
                   const std::optional<TranslationProviderConfiguration>& configuration, bool userInitiated,
                   const CancellationToken& cancellation, const TranslationDiagnostics::RunPointer& run,
                   AsyncCallback<Output> done) override {
        TranslationPipeline::translate(
            blocks, image, configuration, userInitiated, {}, run,
            [cancellation, done](AsyncResult<Output> result) {
                if (cancellation.isCancelled())
                    done(AsyncResult<Output>::failure(TranslationError::cancelled()));
                else
                    done(std::move(result));
            });
    }
};

} // namespace

std::shared_ptr<EditorTranslationPipeline> EditorTranslationPipeline::system() {
    return std::make_shared<SystemPipeline>();
}
