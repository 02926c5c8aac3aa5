#include "translation/TranslationAvailability.h"

#include "core/translation/TranslationError.h"
#include "core/translation/TranslationProviding.h"
#include "platform/OnDeviceTranslation.h"
#include "shared/build/BuildTarget.h"
#include "translation/CloudTranslationProvider.h"
#include "translation/OnDeviceTranslator.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationKeychain.h"
#include "translation/TranslationPreferences.h"

using Configuration = TranslationProviderConfiguration;

namespace {

// A cloud engine whose key is read from the keyring when it first translates, so that
// choosing an engine never waits for the keyring.
class KeyedCloudEngine final : public TranslationProviding {
public:
    using KeyReader = std::function<void(const QString&, std::function<void(std::optional<QString>)>)>;
    KeyedCloudEngine(Configuration configuration, KeyReader readKey)
        : configuration_(std::move(configuration)), readKey_(std::move(readKey)),
          named_(std::make_shared<CloudTranslationProvider>(configuration_, QString())) {}

    QString id() const override { return named_->id(); }
    QString displayName() const override { return named_->displayName(); }
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, const TranslationContext& context, Completion done) override {
        translate(requests, source, target, {}, context, std::move(done));
    }
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, PartialCallback onPartial, const TranslationContext& context,
                   Completion done) override {
        readKey_(configuration_.keychainAccount,
                 [configuration = configuration_, requests, source, target, onPartial = std::move(onPartial),
                  context, done = std::move(done)](std::optional<QString> key) mutable {
                     if (!key || key->isEmpty())
                         return done(AsyncResult<Results>::failure(TranslationError::missingCredentials()));
                     auto engine = std::make_shared<CloudTranslationProvider>(configuration, *key);
                     // The engine lives until it has answered.
                     engine->translate(requests, source, target, std::move(onPartial), context,
                                       [engine, done = std::move(done)](AsyncResult<Results> result) mutable {
                                           done(std::move(result));
                                       });
                 });
    }

private:
    Configuration configuration_;
    KeyReader readKey_;
    std::shared_ptr<CloudTranslationProvider> named_;
};

} // namespace

ConfiguredTranslationAvailability::ConfiguredTranslationAvailability(Services services)
    : services_(std::move(services)) {
    if (!services_.hasAPIKey)
        services_.hasAPIKey = &TranslationKeychain::hasAPIKey;
    if (!services_.readAPIKey)
        services_.readAPIKey = [](const QString& account, std::function<void(std::optional<QString>)> done) {
            TranslationKeychain::apiKey(account, std::move(done));
        };
}

QList<Configuration> ConfiguredTranslationAvailability::providers() {
    return services_.preferences.providers();
}

bool ConfiguredTranslationAvailability::onDeviceEngineInstalled() const {
    return services_.onDevice.isEngineInstalled();
}

bool ConfiguredTranslationAvailability::isReady(const Configuration& configuration) const {
    if (configuration.isOnDevice())
        return onDeviceEngineInstalled();
    return configuration.isComplete() && services_.hasAPIKey(configuration.keychainAccount);
}

TranslationTargetReach ConfiguredTranslationAvailability::reach(const Configuration& configuration,
                                                                const QString& source,
                                                                const QString& target) const {
    if (!isReady(configuration))
        return TranslationTargetReach::never;
    if (!configuration.isOnDevice())
        return TranslationTargetReach::now;
    switch (services_.onDevice.status(source, target)) {
    case OnDeviceTranslation::PairStatus::installed:
        return TranslationTargetReach::now;
    case OnDeviceTranslation::PairStatus::supported:
        return TranslationTargetReach::afterInstall;
    case OnDeviceTranslation::PairStatus::unsupported:
        break;
    }
    return TranslationTargetReach::never;
}

bool ConfiguredTranslationAvailability::isAvailable() {
    TranslationDiagnostics::global(QStringLiteral("availabilityChecks"), 1);
    for (const auto& configuration : providers())
        if (isReady(configuration))
            return true;
    return false;
}

QString ConfiguredTranslationAvailability::unavailableReasonKey() {
    if (!BuildTarget::current().translationCloudProvidersEnabled())
        return QStringLiteral("translate.unavailable.needsOS15");
    return onDeviceEngineInstalled() ? QStringLiteral("translate.unavailable.needsKey")
                                     : QStringLiteral("translate.unavailable.needsOS15orCloud");
}

Configuration ConfiguredTranslationAvailability::defaultProvider() {
    const auto list = providers();
    return list.isEmpty() ? Configuration::onDevice() : list.first();
}

std::optional<Configuration> ConfiguredTranslationAvailability::providerForNewTranslation() {
    const auto list = providers();
    if (list.isEmpty())
        return std::nullopt;
    const Configuration head = TranslationProviderList::resolve(list.first().id, list);
    if (isReady(head))
        return head;
    for (const auto& configuration : list)
        if (isReady(configuration))
            return configuration;
    return std::nullopt;
}

std::shared_ptr<TranslationProviding>
ConfiguredTranslationAvailability::engine(const Configuration& configuration, bool userInitiated) const {
    if (configuration.isOnDevice()) {
        if (!onDeviceEngineInstalled())
            return {};
        return std::make_shared<OnDeviceTranslator>(userInitiated, services_.onDeviceHost,
                                                    &services_.onDevice);
    }
    if (!services_.hasAPIKey(configuration.keychainAccount))
        return {};
    return std::make_shared<KeyedCloudEngine>(configuration, services_.readAPIKey);
}

std::shared_ptr<TranslationProviding> ConfiguredTranslationAvailability::provider(bool userInitiated) {
    const auto configuration = providerForNewTranslation();
    return configuration ? engine(*configuration, userInitiated) : nullptr;
}

QString ConfiguredTranslationAvailability::displayName(const QString& providerID) {
    for (const auto& configuration : providers())
        if (configuration.id == providerID)
            return configuration.displayName([this](const QString& key) {
                const QString text = services_.localized ? services_.localized(key) : key;
                return QString(text).replace(QStringLiteral("{appName}"),
                                             BuildTarget::current().displayName());
            });
    return providerID;
}
