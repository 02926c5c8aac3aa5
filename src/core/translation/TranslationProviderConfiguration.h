#pragma once
#include "platform/RawEnum.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// One entry of the user's ordered list of translation engines.
struct TranslationProviderConfiguration {
    enum class Kind { onDevice, openAICompatible, anthropic, deepL };

    static inline const QString onDeviceID = QStringLiteral("apple");

    QString id;
    QString name;
    Kind kind = Kind::onDevice;
    QString endpoint;
    QString model;
    bool deepLUsesFreeAPI = false;
    QString keychainAccount;

    bool operator==(const TranslationProviderConfiguration&) const = default;

    // Without a keychain account the entry's id is its account.
    static TranslationProviderConfiguration
    make(const QString& id, const QString& name, Kind kind, const QString& endpoint, const QString& model,
         bool deepLUsesFreeAPI, const std::optional<QString>& keychainAccount = std::nullopt);
    // The built-in on-device entry.
    static TranslationProviderConfiguration onDevice();

    bool isOnDevice() const { return kind == Kind::onDevice; }
    bool isComplete() const;
    // The trimmed name, else the kind's label through the given lookup.
    QString displayName(const std::function<QString(const QString&)>& localized) const;

    QJsonObject toJson() const;
    // None when a key is missing, of the wrong type, or the kind is unknown.
    static std::optional<TranslationProviderConfiguration> fromJson(const QJsonValue& value);
    static QJsonArray toJsonArray(const QList<TranslationProviderConfiguration>& list);
    // None when any element fails to decode.
    static std::optional<QList<TranslationProviderConfiguration>> fromJsonArray(const QJsonValue& value);

    static bool needsKey(Kind kind);
    static bool needsEndpointAndModel(Kind kind);
    static QString titleKey(Kind kind);
};

constexpr std::array<std::pair<TranslationProviderConfiguration::Kind, const char*>, 4>
rawValueTable(TranslationProviderConfiguration::Kind) {
    using Kind = TranslationProviderConfiguration::Kind;
    return {{{Kind::onDevice, "appleOnDevice"},
             {Kind::openAICompatible, "openAICompatible"},
             {Kind::anthropic, "anthropic"},
             {Kind::deepL, "deepL"}}};
}

inline size_t qHash(const TranslationProviderConfiguration& configuration, size_t seed = 0) {
    return qHashMulti(seed, configuration.id, configuration.name, toRawValue(configuration.kind),
                      configuration.endpoint, configuration.model, configuration.deepLUsesFreeAPI,
                      configuration.keychainAccount);
}

// The templates from which the settings make new entries.
enum class TranslationProviderTemplate { openAI, deepSeek, claude, deepL, customOpenAICompatible };

constexpr std::array<std::pair<TranslationProviderTemplate, const char*>, 5>
rawValueTable(TranslationProviderTemplate) {
    return {{{TranslationProviderTemplate::openAI, "openAI"},
             {TranslationProviderTemplate::deepSeek, "deepSeek"},
             {TranslationProviderTemplate::claude, "claude"},
             {TranslationProviderTemplate::deepL, "deepL"},
             {TranslationProviderTemplate::customOpenAICompatible, "customOpenAICompatible"}}};
}

namespace TranslationProviderTemplates {
QString displayName(TranslationProviderTemplate providerTemplate);
std::optional<QString> titleKey(TranslationProviderTemplate providerTemplate);
TranslationProviderConfiguration::Kind kind(TranslationProviderTemplate providerTemplate);
QString endpoint(TranslationProviderTemplate providerTemplate);
QString model(TranslationProviderTemplate providerTemplate);
TranslationProviderConfiguration configuration(TranslationProviderTemplate providerTemplate,
                                               const QString& id);
} // namespace TranslationProviderTemplates

// The layout of the translation card.
enum class TranslationCardLayout { vertical, horizontal };

constexpr std::array<std::pair<TranslationCardLayout, const char*>, 2> rawValueTable(TranslationCardLayout) {
    return {
        {{TranslationCardLayout::vertical, "vertical"}, {TranslationCardLayout::horizontal, "horizontal"}}};
}

namespace TranslationCardLayouts {
TranslationCardLayout toggled(TranslationCardLayout layout);
// The symbol and tooltip key of the button, both describing the layout it switches to.
QString switchSymbol(TranslationCardLayout layout);
QString switchTooltipKey(TranslationCardLayout layout);
} // namespace TranslationCardLayouts

// Rules that keep the provider list well-formed. Each returns a new list.
namespace TranslationProviderList {
using List = QList<TranslationProviderConfiguration>;
List normalized(const List& list);
List applyingLegacyDefault(const List& list, const std::optional<QString>& selected);
List moved(const List& list, qsizetype from, qsizetype to);
QString freshID(TranslationProviderTemplate providerTemplate, const List& existing);
TranslationProviderConfiguration resolve(const std::optional<QString>& selected, const List& list);
} // namespace TranslationProviderList
