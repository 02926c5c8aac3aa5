#pragma once
#include "editor/toolbar/TranslateRowServices.h"

class ConfiguredTranslationAvailability;
class TranslationPreferences;
class WordSpeaker;

// The translate row's answers from the program's translation services: an engine is
// usable when the availability finds it ready, the target is the preferences' own, and a
// looked-up word shows as the compact dictionary entry with its speak button.
class ConfiguredTranslateRowServices final : public TranslateRowServices {
public:
    ConfiguredTranslateRowServices(ConfiguredTranslationAvailability& availability,
                                   TranslationPreferences& preferences, WordSpeaker& speaker);

    QList<TranslationProviderConfiguration> providers() override;
    bool isUsable(const TranslationProviderConfiguration& configuration) override;
    QString unavailableReasonKey() override;
    QStringList offeredLanguages() override;
    QString targetLanguage() override;
    QStringList suggestedTargets(const TranslationProviderConfiguration& engine, const QString& detected,
                                 int limit) override;
    void makeDefaultTarget(const QString& code) override;
    QWidget* dictionaryView(const DictionaryEntry& entry, const std::optional<QString>& detectedLanguage,
                            int maximumWidth, QWidget* parent) override;

private:
    ConfiguredTranslationAvailability& availability_;
    TranslationPreferences& preferences_;
    WordSpeaker& speaker_;
};
