#include "translation/TranslationSystem.h"

#include "platform/OnDeviceTranslation.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/AppLanguage.h"
#include "shared/localization/LocalizationManager.h"
#include "translation/DictionaryService.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/SystemDictionary.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationPackDownloader.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationService.h"
#include "translation/WordSpeaker.h"

namespace {

// The environment the translation service reads, over the configured services.
class ConfiguredEnvironment final : public TranslationEnvironment {
public:
    ConfiguredEnvironment(TranslationPreferences& preferences,
                          ConfiguredTranslationAvailability& availability, TranslationHistoryStore& history)
        : preferences_(preferences), availability_(availability), history_(history) {}

    QList<TranslationProviderConfiguration> providers() override { return preferences_.providers(); }
    std::optional<TranslationProviderConfiguration> providerForNewTranslation() override {
        return availability_.providerForNewTranslation();
    }
    std::shared_ptr<TranslationProviding> engine(const TranslationProviderConfiguration& configuration,
                                                 bool userInitiated) override {
        return availability_.engine(configuration, userInitiated);
    }
    QString unavailableReasonKey() override { return availability_.unavailableReasonKey(); }
    QString targetLanguage() override { return preferences_.targetLanguage(); }
    QString targetLanguageFor(const TranslationProviderConfiguration& configuration,
                              const std::optional<QString>& source) override {
        return preferences_.targetLanguageFor(source, [&](const QString& target) {
            return availability_.reach(configuration, source.value_or(QString()), target);
        });
    }
    std::optional<QString> secondaryLanguage() override { return preferences_.secondaryLanguage(); }
    bool historyEnabled() override { return preferences_.historyEnabled(); }
    void recordHistory(const TranslationHistoryEntry& entry) override { history_.record(entry); }

private:
    TranslationPreferences& preferences_;
    ConfiguredTranslationAvailability& availability_;
    TranslationHistoryStore& history_;
};

} // namespace

TranslationSystem::TranslationSystem(Services services, const BuildTarget& target)
    : history_(std::make_unique<TranslationHistoryStore>(TranslationHistoryStore::defaultURL(target))),
      dictionary_(std::make_unique<SystemDictionary>(services.dictionaries)),
      speaker_(std::make_unique<WordSpeaker>(std::move(services.speech))),
      packDownloader_(std::make_unique<TranslationPackDownloader>(services.packs, services.screens)) {
    preferences_ = std::make_unique<TranslationPreferences>(TranslationPreferences::Services{
        services.defaults, services.locale, services.notifications, history_.get(),
        [&localization = services.localization] { return code(resolved(localization.language())); }});
    onDeviceHost_ = std::make_unique<OnDeviceTranslationHost>(&services.onDevice);
    availability_ =
        std::make_unique<ConfiguredTranslationAvailability>(ConfiguredTranslationAvailability::Services{
            *preferences_,
            services.onDevice,
            *onDeviceHost_,
            {},
            {},
            [&localization = services.localization](const QString& key) {
                return localization.string(key);
            }});
    environment_ = std::make_unique<ConfiguredEnvironment>(*preferences_, *availability_, *history_);
    service_ = std::make_unique<TranslationService>(*environment_);
    OnDeviceTranslation* onDevice = &services.onDevice;
    dictionaryService_ = std::make_unique<DictionaryService>(DictionaryService::Services{
        [dictionary = dictionary_.get()](const QString& word) { return dictionary->entry(word); },
        [preferences = preferences_.get()] { return preferences->providers(); },
        [onDevice] { return onDevice->isEngineInstalled(); },
        [onDevice](const QString& source, const QString& target) {
            return OnDeviceTranslationPacks::status(source, target, onDevice);
        },
        [service = service_.get()](const QList<TranslationRequest>& requests,
                                   const TranslationService::Options& options,
                                   AsyncCallback<TranslationService::Outcome> done) {
            service->translate(requests, options, std::move(done));
        },
        [environment = environment_.get()](const QString& label) {
            return TranslationDiagnostics::begin(label, *environment);
        }});
}

TranslationSystem::~TranslationSystem() {
    // A word still spoken stops before its synthesizer can go.
    speaker_->stop();
}

WordSpeaker& TranslationSystem::speaker() {
    return *speaker_;
}
