// The card's services over the real translation system of the process.
#include "translationcard/TranslationResultModel.h"

#include "translation/DictionaryService.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationPackDownloader.h"
#include "translation/TranslationService.h"
#include "translation/TranslationSystem.h"

#include <QCoreApplication>

namespace {

TranslationPipeline::Output outputOf(const QString& text, const TranslationService::Outcome& outcome) {
    TextBlock block;
    block.text = text;
    block.confidence = 1.0f;
    QStringList targets;
    for (const auto& result : outcome.results)
        targets.append(result.targetText);
    TranslationPipeline::Output output;
    output.blocks = {block};
    output.pair = outcome.pair;
    output.engineName = outcome.engineName;
    output.providerID = outcome.providerID;
    output.translations = {targets.join(u'\n')};
    return output;
}

} // namespace

TranslationCardServices TranslationCardServices::live(TranslationSystem& system, Scheduler& scheduler,
                                                      std::function<PanelTheme()> theme) {
    TranslationCardServices services;
    services.preferences = &system.preferences();
    services.environment = &system.environment();
    services.scheduler = &scheduler;
    services.theme = std::move(theme);
    ConfiguredTranslationAvailability* availability = &system.availability();
    services.isReady = [availability](const TranslationProviderConfiguration& configuration) {
        return availability->isReady(configuration);
    };
    services.onDeviceEngineInstalled = [availability] { return availability->onDeviceEngineInstalled(); };
    services.targetReach = [availability](const TranslationProviderConfiguration& configuration,
                                          const QString& source, const QString& target) {
        return availability->reach(configuration, source, target);
    };
    services.recognize = [](const QImage& image, const TranslationDiagnostics::RunPointer& run,
                            std::function<void(QList<TextBlock>)> done) {
        TranslationPipeline::recognize(image, run).then(QCoreApplication::instance(), std::move(done));
    };
    TranslationService* service = &system.service();
    services.translateBlocks = [service](const QList<TextBlock>& blocks, const QImage& image,
                                         const std::optional<TranslationProviderConfiguration>& configuration,
                                         PartialCallback onPartial,
                                         const TranslationDiagnostics::RunPointer& run,
                                         AsyncCallback<TranslationPipeline::Output> done) {
        TranslationPipeline::translate(*service, blocks, image, configuration, true, std::move(onPartial),
                                       run, std::move(done));
    };
    services.translateText = [service](const QString& text,
                                       const std::optional<TranslationProviderConfiguration>& configuration,
                                       PartialCallback onPartial,
                                       const TranslationDiagnostics::RunPointer& run,
                                       AsyncCallback<TranslationPipeline::Output> done) {
        TranslationService::Options options;
        options.configuration = configuration;
        options.userInitiated = true;
        options.records = true;
        options.onPartial = std::move(onPartial);
        options.run = run;
        service->translate(
            text, options, [text, done = std::move(done)](AsyncResult<TranslationService::Outcome> result) {
                if (result.hasValue())
                    done(AsyncResult<TranslationPipeline::Output>::success(outputOf(text, result.value())));
                else
                    done(AsyncResult<TranslationPipeline::Output>::failure(result.error()));
            });
    };
    DictionaryService* dictionary = &system.dictionaryService();
    services.dictionaryEntry = [dictionary](const QString& text,
                                            std::function<void(std::optional<DictionaryEntry>)> done) {
        dictionary->entry(text, std::move(done));
    };
    services.bilingualEntry = [dictionary](const DictionaryEntry& entry, const QString& target,
                                           const std::optional<TranslationProviderConfiguration>& provider,
                                           std::function<void(std::optional<DictionaryEntry>)> done) {
        dictionary->bilingualEntry(
            entry, target, dictionary->bilingualProvider(entry, target, provider),
            [done = std::move(done)](DictionaryEntry translated) { done(translated); });
    };
    TranslationPackDownloader* downloader = &system.packDownloader();
    services.downloadPack = [downloader](const std::optional<QString>& source, const QString& target,
                                         AsyncCallback<bool> done) {
        downloader->download(source, target, std::move(done));
    };
    services.speaker = &system.speaker();
    services.isAvailable = [availability] { return availability->isAvailable(); };
    services.sessionTargetOverride = [service] { return service->sessionTargetOverride(); };
    services.setSessionTargetOverride = [service](const QString& code) {
        service->setSessionTargetOverride(code);
    };
    return services;
}
