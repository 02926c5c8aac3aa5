#pragma once
#include <functional>
#include <memory>

class LocalizationManager;
class ConfiguredTranslationAvailability;
class DictionaryService;
class DictionaryDatabases;
class NotificationCenter;
class OnDeviceTranslation;
class OnDeviceTranslationHost;
class PreferencesStore;
class Screens;
class SpeechSynthesis;
class SystemDictionary;
class SystemLocale;
class TranslationEnvironment;
class TranslationHistoryStore;
class TranslationPackDownloader;
class TranslationPackInstaller;
class TranslationPreferences;
class TranslationService;
class WordSpeaker;
struct BuildTarget;

// The translation services of the process, made once by the composition root: the
// history store, the preferences, the availability checks, the system dictionary and the
// word speaker, the language-pair downloader, the on-device host, and the translation
// service with the environment over them that it and the timing log read.
class TranslationSystem {
public:
    struct Services {
        PreferencesStore& defaults;
        const SystemLocale& locale;
        OnDeviceTranslation& onDevice;
        NotificationCenter& notifications;
        const DictionaryDatabases& dictionaries;
        // The synthesizer, asked for when the first word is spoken: starting it loads
        // every voice, which start-up need not wait for.
        std::function<SpeechSynthesis&()> speech;
        TranslationPackInstaller& packs;
        // The interface's texts and language, for the default target and the messages.
        const LocalizationManager& localization;
        // The displays the language-pack window opens centred on.
        const Screens& screens;
    };
    TranslationSystem(Services services, const BuildTarget& target);
    ~TranslationSystem();
    TranslationSystem(const TranslationSystem&) = delete;
    TranslationSystem& operator=(const TranslationSystem&) = delete;

    TranslationHistoryStore& history() { return *history_; }
    TranslationPreferences& preferences() { return *preferences_; }
    ConfiguredTranslationAvailability& availability() { return *availability_; }
    // The preferences, engines and history as the service and the timing log read them.
    TranslationEnvironment& environment() { return *environment_; }
    // The one front end of every translation; main thread only.
    TranslationService& service() { return *service_; }
    const SystemDictionary& dictionary() const { return *dictionary_; }
    // The word lookup over the dictionary, with its caches; main thread only.
    DictionaryService& dictionaryService() { return *dictionaryService_; }
    // Main thread only; the synthesizer starts with the first word spoken.
    WordSpeaker& speaker();
    // The language-pair download window's service; main thread only.
    TranslationPackDownloader& packDownloader() { return *packDownloader_; }

private:
    std::unique_ptr<TranslationHistoryStore> history_;
    std::unique_ptr<TranslationPreferences> preferences_;
    std::unique_ptr<OnDeviceTranslationHost> onDeviceHost_;
    std::unique_ptr<ConfiguredTranslationAvailability> availability_;
    std::unique_ptr<TranslationEnvironment> environment_;
    std::unique_ptr<TranslationService> service_;
    std::unique_ptr<SystemDictionary> dictionary_;
    std::unique_ptr<DictionaryService> dictionaryService_;
    std::unique_ptr<WordSpeaker> speaker_;
    std::unique_ptr<TranslationPackDownloader> packDownloader_;
};
