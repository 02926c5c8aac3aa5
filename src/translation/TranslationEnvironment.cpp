#include "translation/TranslationEnvironment.h"

#include <QMutex>

namespace {

// Before the application installs its environment: only the built-in entry is listed,
// nothing can translate and nothing is recorded.
class BuiltInEnvironment final : public TranslationEnvironment {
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

QMutex environmentMutex;

std::unique_ptr<TranslationEnvironment>& slot() {
    static std::unique_ptr<TranslationEnvironment> environment;
    return environment;
}

} // namespace

TranslationEnvironment& TranslationEnvironment::current() {
    QMutexLocker lock(&environmentMutex);
    auto& environment = slot();
    if (!environment)
        environment = std::make_unique<BuiltInEnvironment>();
    return *environment;
}

void TranslationEnvironment::install(std::unique_ptr<TranslationEnvironment> environment) {
    QMutexLocker lock(&environmentMutex);
    slot() = std::move(environment);
}
