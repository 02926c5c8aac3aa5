#pragma once
#include "core/translation/TranslationHistoryEntry.h"
#include "core/translation/TranslationProviderConfiguration.h"

#include <QList>
#include <memory>
#include <optional>

class TranslationProviding;

// What the translation service and the timing log ask of the translation preferences,
// the availability checks that build engines, and the history store. The composition
// root makes the real one over the configured services and hands it to its readers.
class TranslationEnvironment {
public:
    virtual ~TranslationEnvironment() = default;

    // The user's ordered, normalized provider list.
    virtual QList<TranslationProviderConfiguration> providers() = 0;
    // The configuration of a translation that names none; none when no engine is usable.
    virtual std::optional<TranslationProviderConfiguration> providerForNewTranslation() = 0;
    // The engine of a configuration (a cloud engine reads its key); none when it cannot be made.
    virtual std::shared_ptr<TranslationProviding>
    engine(const TranslationProviderConfiguration& configuration, bool userInitiated) = 0;
    // The localization key that explains why no engine can be used.
    virtual QString unavailableReasonKey() = 0;
    virtual QString targetLanguage() = 0;
    // The target for a text in `source` through the engine when the caller names none:
    // a default the engine cannot reach from the source gives way to one it can.
    virtual QString targetLanguageFor(const TranslationProviderConfiguration& configuration,
                                      const std::optional<QString>& source) {
        (void)configuration;
        (void)source;
        return targetLanguage();
    }
    virtual std::optional<QString> secondaryLanguage() = 0;
    virtual bool historyEnabled() = 0;
    // Hands the entry to the history store, which files it in the background.
    virtual void recordHistory(const TranslationHistoryEntry& entry) = 0;

    // Where the program runs without translation: only the built-in entry is listed,
    // nothing can translate and nothing is recorded.
    static std::unique_ptr<TranslationEnvironment> unavailable();
};
