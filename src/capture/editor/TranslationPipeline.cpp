#include "capture/editor/TranslationPipeline.h"

#include "core/translation/TranslationError.h"

namespace {
class UnavailablePipeline final : public TranslationPipeline {
public:
    void recognize(const QImage&, const TranslationDiagnostics::RunPointer&,
                   std::function<void(QList<TextBlock>)> done) override {
        done({});
    }
    void translate(const QList<TextBlock>&, const QImage&,
                   const std::optional<TranslationProviderConfiguration>&, bool, const CancellationToken&,
                   const TranslationDiagnostics::RunPointer&, AsyncCallback<Output> done) override {
        done(AsyncResult<Output>::failure(TranslationError::unavailable()));
    }
};

std::unique_ptr<TranslationPipeline>& installed() {
    static std::unique_ptr<TranslationPipeline> pipeline;
    return pipeline;
}
} // namespace

TranslationPipeline& TranslationPipeline::shared() {
    auto& pipeline = installed();
    if (!pipeline)
        pipeline = std::make_unique<UnavailablePipeline>();
    return *pipeline;
}

void TranslationPipeline::setShared(std::unique_ptr<TranslationPipeline> pipeline) {
    installed() = std::move(pipeline);
}
