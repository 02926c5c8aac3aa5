#pragma once
#include <memory>

class ConfiguredTranslationAvailability;
class NotificationCenter;
class OnDeviceTranslation;
class PreferencesStore;
class SystemLocale;
class TranslationHistoryStore;
class TranslationPreferences;
struct BuildTarget;

// The translation services of the process, made once by the composition root: the
// history store, the preferences and the availability checks. While it lives, the
// translation environment the service and the diagnostics read is the one over them.
class TranslationSystem {
public:
    struct Services {
        PreferencesStore& defaults;
        const SystemLocale& locale;
        OnDeviceTranslation& onDevice;
        NotificationCenter& notifications;
    };
    TranslationSystem(Services services, const BuildTarget& target);
    ~TranslationSystem();
    TranslationSystem(const TranslationSystem&) = delete;
    TranslationSystem& operator=(const TranslationSystem&) = delete;

    TranslationHistoryStore& history() { return *history_; }
    TranslationPreferences& preferences() { return *preferences_; }
    ConfiguredTranslationAvailability& availability() { return *availability_; }

private:
    std::unique_ptr<TranslationHistoryStore> history_;
    std::unique_ptr<TranslationPreferences> preferences_;
    std::unique_ptr<ConfiguredTranslationAvailability> availability_;
};
