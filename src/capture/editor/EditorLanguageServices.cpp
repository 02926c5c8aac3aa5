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

std::unique_ptr<EditorLanguageServices>& installed() {
    static std::unique_ptr<EditorLanguageServices> services;
    return services;
}
} // namespace

EditorLanguageServices& EditorLanguageServices::shared() {
    auto& services = installed();
    if (!services)
        services = std::make_unique<NoLanguageServices>();
    return *services;
}

void EditorLanguageServices::setShared(std::unique_ptr<EditorLanguageServices> services) {
    installed() = std::move(services);
}
