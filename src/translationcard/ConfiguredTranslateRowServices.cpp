#include "translationcard/ConfiguredTranslateRowServices.h"

#include "translation/TranslationAvailability.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/DictionaryEntryView.h"

ConfiguredTranslateRowServices::ConfiguredTranslateRowServices(
    ConfiguredTranslationAvailability& availability, TranslationPreferences& preferences,
    WordSpeaker& speaker)
    : availability_(availability), preferences_(preferences), speaker_(speaker) {}

QList<TranslationProviderConfiguration> ConfiguredTranslateRowServices::providers() {
    return availability_.providers();
}

bool ConfiguredTranslateRowServices::isUsable(const TranslationProviderConfiguration& configuration) {
    return availability_.isReady(configuration);
}

QString ConfiguredTranslateRowServices::unavailableReasonKey() {
    return availability_.unavailableReasonKey();
}

QStringList ConfiguredTranslateRowServices::offeredLanguages() {
    return TranslationPreferences::offeredLanguages;
}

QString ConfiguredTranslateRowServices::targetLanguage() {
    return preferences_.targetLanguage();
}

QStringList ConfiguredTranslateRowServices::suggestedTargets(const TranslationProviderConfiguration& engine,
                                                             const QString& detected, int limit) {
    return preferences_.suggestedTargets(detected, limit, [&](const QString& target) {
        return availability_.reach(engine, detected, target);
    });
}

void ConfiguredTranslateRowServices::makeDefaultTarget(const QString& code) {
    preferences_.makeDefaultTarget(code);
}

QWidget* ConfiguredTranslateRowServices::dictionaryView(const DictionaryEntry& entry,
                                                        const std::optional<QString>& detectedLanguage,
                                                        int maximumWidth, QWidget* parent) {
    auto* view = new DictionaryEntryView(entry, speaker_,
                                         {.compact = true, .detectedLanguage = detectedLanguage}, parent);
    view->setMaximumWidth(maximumWidth);
    return view;
}
