#include "translation/TranslationEnvironment.h"

namespace {

class UnavailableEnvironment final : public TranslationEnvironment {
public:
    QList<TranslationProviderConfiguration> providers() override {
        return {TranslationProviderConfiguration::onDevice()};
    }
    std::optional<TranslationProviderConfiguration> providerForNewTranslation() override {
        return std::nullopt;
    }
    std::shared_ptr<TranslationProviding> engine(const TranslationProviderConfiguration&, bool) override {
        return {};
    }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable.needsOS15"); }
    QString targetLanguage() override { return QStringLiteral("en"); }
    std::optional<QString> secondaryLanguage() override { return std::nullopt; }
    bool historyEnabled() override { return false; }
    void recordHistory(const TranslationHistoryEntry&) override {}
};

} // namespace

std::unique_ptr<TranslationEnvironment> TranslationEnvironment::unavailable() {
    return std::make_unique<UnavailableEnvironment>();
}
