#pragma once
#include "core/translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class OnDeviceTranslation;
class OnDeviceTranslationHost;
class TranslationProviding;
class TranslationPreferences;
enum class TranslationTargetReach;

// Whether any translation engine can run now, and why not: what every entry point that
// offers translation asks first.
class TranslationAvailability {
public:
    virtual ~TranslationAvailability() = default;
    virtual bool isAvailable() = 0;
    // The localization key that explains why translation is unavailable.
    virtual QString unavailableReasonKey() = 0;
};

// The answers from the configured engines, read anew on each call: the on-device engine
// is ready when Apertium's programs are installed (a missing language pair is offered as
// a download when a translation needs it); a cloud engine when its configuration is
// complete and a key is recorded for its account.
class ConfiguredTranslationAvailability final : public TranslationAvailability {
public:
    struct Services {
        TranslationPreferences& preferences;
        OnDeviceTranslation& onDevice;
        // The host that runs on-device sessions.
        OnDeviceTranslationHost& onDeviceHost;
        // Whether a key is recorded for a keychain account, without reading the keyring
        // (the keychain's flag when not given).
        std::function<bool(const QString& account)> hasAPIKey;
        // Reads an account's key, answering on the main thread (the keychain when not given).
        std::function<void(const QString& account, std::function<void(std::optional<QString>)>)> readAPIKey;
        // Localized-text lookup for provider names.
        std::function<QString(const QString& key)> localized;
    };
    explicit ConfiguredTranslationAvailability(Services services);

    QList<TranslationProviderConfiguration> providers();
    bool onDeviceEngineInstalled() const;
    bool isReady(const TranslationProviderConfiguration& configuration) const;
    // Whether the engine translates from the source into the target: the on-device engine
    // by its installed (or installable) pairs, a ready cloud engine into any language.
    TranslationTargetReach reach(const TranslationProviderConfiguration& configuration, const QString& source,
                                 const QString& target) const;
    // Counts the check in the translation log's totals ("availabilityChecks").
    bool isAvailable() override;
    QString unavailableReasonKey() override;
    TranslationProviderConfiguration defaultProvider();
    // The head of the list when ready, else the first ready entry.
    std::optional<TranslationProviderConfiguration> providerForNewTranslation();
    // A cloud engine reads its key when it translates; none without a recorded key. The
    // on-device engine may offer a pack download only when the user started the work.
    std::shared_ptr<TranslationProviding> engine(const TranslationProviderConfiguration& configuration,
                                                 bool userInitiated) const;
    std::shared_ptr<TranslationProviding> provider(bool userInitiated);
    // The saved provider's display name; the id itself when none has it.
    QString displayName(const QString& providerID);

private:
    Services services_;
};
