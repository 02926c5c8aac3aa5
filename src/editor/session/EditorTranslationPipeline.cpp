#include "editor/session/EditorTranslationPipeline.h"

#include "core/translation/TranslationError.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationService.h"

#include <QCoreApplication>

namespace {
// Over the translation pipeline: recognition on the thread pool, translation through the
// translation service.
class ServicePipeline : public EditorTranslationPipeline {
public:
    explicit ServicePipeline(TranslationService& service) : service_(service) {}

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
            service_, blocks, image, configuration, userInitiated, {}, run,
            [cancellation, done](AsyncResult<Output> result) {
                if (cancellation.isCancelled())
                    done(AsyncResult<Output>::failure(TranslationError::cancelled()));
                else
                    done(std::move(result));
            });
    }
    TranslationEnvironment& environment() override { return service_.environment(); }
    void setSessionTargetOverride(const QString& target) override {
        service_.setSessionTargetOverride(target);
    }

private:
    TranslationService& service_;
};

// A service of its own over an environment in which no engine can run; made before the
// pipeline that uses it.
struct UnavailableService {
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    TranslationService service{*environment};
};

class UnavailablePipeline final : private UnavailableService, public ServicePipeline {
public:
    UnavailablePipeline() : ServicePipeline(UnavailableService::service) {}
};

} // namespace

std::shared_ptr<EditorTranslationPipeline> EditorTranslationPipeline::over(TranslationService& service) {
    return std::make_shared<ServicePipeline>(service);
}

std::shared_ptr<EditorTranslationPipeline> EditorTranslationPipeline::unavailable() {
    return std::make_shared<UnavailablePipeline>();
}
