#pragma once
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "translation/OnDeviceTranslationPacks.h"
#include "translation/TranslationService.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <functional>
#include <optional>

// Looks single words up in the installed dictionaries and, on request, has an entry
// translated into the user's language. Lookups, misses and translated entries are kept
// for the life of the process, so a word is read from the dictionary, and an entry
// translated into a language, at most once. Lives on the main thread; the dictionary is
// read on a worker.
class DictionaryService final : public QObject {
    Q_OBJECT
public:
    struct Services {
        // The parsed entry of a word, none when the dictionary has none; called on a worker.
        std::function<std::optional<DictionaryEntry>(const QString& word)> lookUp;
        // The configured engines, in the user's order.
        std::function<QList<TranslationProviderConfiguration>()> providers;
        // Whether the on-device engine's programs are installed.
        std::function<bool()> onDeviceEngineInstalled;
        std::function<OnDeviceTranslationPacks::Status(const QString& source, const QString& target)>
            packStatus;
        // The translation front end; completes on the main thread.
        std::function<void(const QList<TranslationRequest>&, const TranslationService::Options&,
                           AsyncCallback<TranslationService::Outcome>)>
            translate;
        // Opens a run of the timing log.
        std::function<TranslationDiagnostics::RunPointer(const QString& label)> beginRun;
    };
    using EntryCallback = std::function<void(std::optional<DictionaryEntry>)>;

    explicit DictionaryService(Services services, QObject* parent = nullptr);
    // Waits for lookups still reading the dictionary.
    ~DictionaryService() override;

    // The entry of the text's one word, or none (not one word, or no usable entry).
    // Completes on the main thread, after the call has returned unless cached.
    void entry(const QString& text, EntryCallback done);
    // The entry with its senses, examples and phrases translated into the target; the
    // entry unchanged when nothing is to translate or the translation fails. Never fails.
    void bilingualEntry(const DictionaryEntry& entry, const QString& target,
                        const std::optional<TranslationProviderConfiguration>& provider,
                        std::function<void(DictionaryEntry)> done);
    bool hasBilingual(const DictionaryEntry& entry, const QString& target) const;
    void clearCache();

    // The on-device engine when it serves the entry's language now without a download,
    // else the fallback.
    std::optional<TranslationProviderConfiguration>
    bilingualProvider(const DictionaryEntry& entry, const QString& target,
                      const std::optional<TranslationProviderConfiguration>& fallback) const;

private:
    struct Key {
        QString word;
        QString target;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.word, key.target); }

    Services services_;
    QHash<QString, DictionaryEntry> entries_;
    QHash<Key, DictionaryEntry> bilingual_;
    QSet<QString> misses_;
    // The lookups' workers, so that none outlives the dictionary it reads.
    QThreadPool workers_;
};
