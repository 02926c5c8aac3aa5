#pragma once
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/AsyncResult.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DictionaryService;
class TranslationPackDownloader;

// What the editor's translate mode asks of the language-pack installer and the system
// dictionary. Results arrive on the main thread.
class EditorLanguageServices {
public:
    virtual ~EditorLanguageServices() = default;
    // Prepares the language pack of the pair; fails with the installer's error.
    virtual void downloadLanguagePack(const std::optional<QString>& source, const QString& target,
                                      AsyncCallback<bool> done) = 0;
    // The entry of the word in the text, or none.
    virtual void dictionaryEntry(const QString& text,
                                 std::function<void(std::optional<DictionaryEntry>)> done) = 0;

    // Services for a system without an installer or dictionary: no pack can be installed
    // and no entry is found.
    static std::shared_ptr<EditorLanguageServices> unavailable();
    // Services over the program's language-pair downloader and word lookup, which outlive
    // every editor.
    static std::shared_ptr<EditorLanguageServices> over(TranslationPackDownloader& downloader,
                                                        DictionaryService& dictionary);
};
