#include "capture/editor/EditorLanguageServices.h"

#include "core/translation/TranslationError.h"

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

} // namespace

std::shared_ptr<EditorLanguageServices> EditorLanguageServices::unavailable() {
    return std::make_shared<NoLanguageServices>();
}
