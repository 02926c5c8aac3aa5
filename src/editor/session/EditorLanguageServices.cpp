#include "editor/session/EditorLanguageServices.h"

#include "core/translation/TranslationError.h"
#include "translation/DictionaryService.h"
#include "translation/OnDeviceTranslationPacks.h"

namespace {
class NoLanguageServices final : public EditorLanguageServices {
public:
    void downloadLanguagePack(const std::optional<QString>&, const QString&,
                              AsyncCallback<bool> done) override {
        done(AsyncResult<bool>::failure(TranslationError::unavailable()));
    }
    void dictionaryEntry(const QString&, std::function<void(std::optional<DictionaryEntry>)> done) override {
        done(std::nullopt);
    }
};

class InstalledLanguageServices final : public EditorLanguageServices {
public:
    InstalledLanguageServices(TranslationPackDownloader& downloader, DictionaryService& dictionary)
        : downloader_(downloader), dictionary_(dictionary) {}

    void downloadLanguagePack(const std::optional<QString>& source, const QString& target,
                              AsyncCallback<bool> done) override {
        OnDeviceTranslationPacks::requestDownload(source, target, downloader_, std::move(done));
    }
    void dictionaryEntry(const QString& text,
                         std::function<void(std::optional<DictionaryEntry>)> done) override {
        dictionary_.entry(text, std::move(done));
    }

private:
    TranslationPackDownloader& downloader_;
    DictionaryService& dictionary_;
};

} // namespace

std::shared_ptr<EditorLanguageServices> EditorLanguageServices::unavailable() {
    return std::make_shared<NoLanguageServices>();
}

std::shared_ptr<EditorLanguageServices> EditorLanguageServices::over(TranslationPackDownloader& downloader,
                                                                     DictionaryService& dictionary) {
    return std::make_shared<InstalledLanguageServices>(downloader, dictionary);
}
