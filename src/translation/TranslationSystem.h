#pragma once
#include <functional>
#include <memory>

class ConfiguredTranslationAvailability;
class DictionaryService;
class DictionaryDatabases;
class NotificationCenter;
class OnDeviceTranslation;
class PreferencesStore;
class SpeechSynthesis;
class SystemDictionary;
class SystemLocale;
class TranslationHistoryStore;
class TranslationPackDownloader;
class TranslationPackInstaller;
class TranslationPreferences;
class WordSpeaker;
struct BuildTarget;

// The translation services of the process, made once by the composition root: the
// history store, the preferences, the availability checks, the system dictionary and the
// word speaker, the language-pair downloader. While it lives, the
// translation environment the service and the diagnostics read is the one over them.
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
    };
    TranslationSystem(Services services, const BuildTarget& target);
    ~TranslationSystem();
    TranslationSystem(const TranslationSystem&) = delete;
    TranslationSystem& operator=(const TranslationSystem&) = delete;

    TranslationHistoryStore& history() { return *history_; }
    TranslationPreferences& preferences() { return *preferences_; }
    ConfiguredTranslationAvailability& availability() { return *availability_; }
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
    std::unique_ptr<ConfiguredTranslationAvailability> availability_;
    std::unique_ptr<SystemDictionary> dictionary_;
    std::unique_ptr<DictionaryService> dictionaryService_;
    std::unique_ptr<WordSpeaker> speaker_;
    std::unique_ptr<TranslationPackDownloader> packDownloader_;
};
