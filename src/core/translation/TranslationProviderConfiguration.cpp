#include "core/translation/TranslationProviderConfiguration.h"

#include <QSet>
#include <algorithm>

using Kind = TranslationProviderConfiguration::Kind;

TranslationProviderConfiguration
TranslationProviderConfiguration::make(const QString& id, const QString& name, Kind kind,
                                       const QString& endpoint, const QString& model, bool deepLUsesFreeAPI,
                                       const std::optional<QString>& keychainAccount) {
    return {id, name, kind, endpoint, model, deepLUsesFreeAPI, keychainAccount.value_or(id)};
}

TranslationProviderConfiguration TranslationProviderConfiguration::onDevice() {
    return {onDeviceID, QString(), Kind::onDevice, QString(), QString(), true, onDeviceID};
}

bool TranslationProviderConfiguration::isComplete() const {
    switch (kind) {
    case Kind::onDevice:
    case Kind::deepL:
        return true;
    case Kind::openAICompatible:
    case Kind::anthropic:
        return !endpoint.trimmed().isEmpty() && !model.trimmed().isEmpty();
    }
    return false;
}

QString
TranslationProviderConfiguration::displayName(const std::function<QString(const QString&)>& localized) const {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? localized(titleKey(kind)) : trimmed;
}

QJsonObject TranslationProviderConfiguration::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("kind"), toRawValue(kind)},
            {QStringLiteral("endpoint"), endpoint},
            {QStringLiteral("model"), model},
            {QStringLiteral("deepLUsesFreeAPI"), deepLUsesFreeAPI},
            {QStringLiteral("keychainAccount"), keychainAccount}};
}

std::optional<TranslationProviderConfiguration>
TranslationProviderConfiguration::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const char* const stringKeys[] = {"id", "name", "kind", "endpoint", "model", "keychainAccount"};
    for (const char* key : stringKeys)
        if (!object.value(QLatin1String(key)).isString())
            return std::nullopt;
    if (!object.value(QLatin1String("deepLUsesFreeAPI")).isBool())
        return std::nullopt;
    const auto kind = fromRawValue<Kind>(object.value(QLatin1String("kind")).toString());
    if (!kind)
        return std::nullopt;
    return TranslationProviderConfiguration{object.value(QLatin1String("id")).toString(),
                                            object.value(QLatin1String("name")).toString(),
                                            *kind,
                                            object.value(QLatin1String("endpoint")).toString(),
                                            object.value(QLatin1String("model")).toString(),
                                            object.value(QLatin1String("deepLUsesFreeAPI")).toBool(),
                                            object.value(QLatin1String("keychainAccount")).toString()};
}

QJsonArray
TranslationProviderConfiguration::toJsonArray(const QList<TranslationProviderConfiguration>& list) {
    QJsonArray array;
    for (const auto& configuration : list)
        array.append(configuration.toJson());
    return array;
}

std::optional<QList<TranslationProviderConfiguration>>
TranslationProviderConfiguration::fromJsonArray(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<TranslationProviderConfiguration> list;
    for (const QJsonValue& element : value.toArray()) {
        auto configuration = fromJson(element);
        if (!configuration)
            return std::nullopt;
        list.append(*configuration);
    }
    return list;
}

bool TranslationProviderConfiguration::needsKey(Kind kind) {
    return kind != Kind::onDevice;
}

bool TranslationProviderConfiguration::needsEndpointAndModel(Kind kind) {
    return kind == Kind::openAICompatible || kind == Kind::anthropic;
}

QString TranslationProviderConfiguration::titleKey(Kind kind) {
    switch (kind) {
    case Kind::onDevice:
        return QStringLiteral("translate.kind.apple");
    case Kind::openAICompatible:
        return QStringLiteral("translate.kind.openai");
    case Kind::anthropic:
        return QStringLiteral("translate.kind.anthropic");
    case Kind::deepL:
        return QStringLiteral("translate.kind.deepl");
    }
    return {};
}

QString TranslationProviderTemplates::displayName(TranslationProviderTemplate providerTemplate) {
    switch (providerTemplate) {
    case TranslationProviderTemplate::openAI:
        return QStringLiteral("OpenAI");
    case TranslationProviderTemplate::deepSeek:
        return QStringLiteral("DeepSeek");
    case TranslationProviderTemplate::claude:
        return QStringLiteral("Claude");
    case TranslationProviderTemplate::deepL:
        return QStringLiteral("DeepL");
    case TranslationProviderTemplate::customOpenAICompatible:
        return QString();
    }
    return {};
}

std::optional<QString> TranslationProviderTemplates::titleKey(TranslationProviderTemplate providerTemplate) {
    if (providerTemplate == TranslationProviderTemplate::customOpenAICompatible)
        return QStringLiteral("translate.provider.custom");
    return std::nullopt;
}

Kind TranslationProviderTemplates::kind(TranslationProviderTemplate providerTemplate) {
    switch (providerTemplate) {
    case TranslationProviderTemplate::claude:
        return Kind::anthropic;
    case TranslationProviderTemplate::deepL:
        return Kind::deepL;
    default:
        return Kind::openAICompatible;
    }
}

QString TranslationProviderTemplates::endpoint(TranslationProviderTemplate providerTemplate) {
    switch (providerTemplate) {
    case TranslationProviderTemplate::openAI:
        return QStringLiteral("https://api.openai.com/v1");
    case TranslationProviderTemplate::deepSeek:
        return QStringLiteral("https://api.deepseek.com/v1");
    case TranslationProviderTemplate::claude:
        return QStringLiteral("https://api.anthropic.com/v1");
    default:
        return QString();
    }
}

QString TranslationProviderTemplates::model(TranslationProviderTemplate providerTemplate) {
    switch (providerTemplate) {
    case TranslationProviderTemplate::openAI:
        return QStringLiteral("gpt-4o-mini");
    case TranslationProviderTemplate::deepSeek:
        return QStringLiteral("deepseek-chat");
    case TranslationProviderTemplate::claude:
        return QStringLiteral("claude-haiku-4-5-20251001");
    default:
        return QString();
    }
}

TranslationProviderConfiguration
TranslationProviderTemplates::configuration(TranslationProviderTemplate providerTemplate, const QString& id) {
    return {id,
            displayName(providerTemplate),
            kind(providerTemplate),
            endpoint(providerTemplate),
            model(providerTemplate),
            true,
            id};
}

TranslationCardLayout TranslationCardLayouts::toggled(TranslationCardLayout layout) {
    return layout == TranslationCardLayout::vertical ? TranslationCardLayout::horizontal
                                                     : TranslationCardLayout::vertical;
}

QString TranslationCardLayouts::switchSymbol(TranslationCardLayout layout) {
    return layout == TranslationCardLayout::vertical ? QStringLiteral("rectangle.split.2x1")
                                                     : QStringLiteral("rectangle.split.1x2");
}

QString TranslationCardLayouts::switchTooltipKey(TranslationCardLayout layout) {
    return layout == TranslationCardLayout::vertical ? QStringLiteral("translate.card.layout.horizontal")
                                                     : QStringLiteral("translate.card.layout.vertical");
}

namespace TranslationProviderList {

List normalized(const List& list) {
    const auto onDevice = TranslationProviderConfiguration::onDevice();
    QSet<QString> seen;
    List result;
    for (const auto& entry : list) {
        const QString identity = entry.isOnDevice() ? onDevice.id : entry.id;
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        result.append(identity == onDevice.id ? onDevice : entry);
    }
    if (!seen.contains(onDevice.id))
        result.prepend(onDevice);
    return result;
}

List applyingLegacyDefault(const List& list, const std::optional<QString>& selected) {
    if (!selected || list.isEmpty())
        return list;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].id == *selected) {
            List result = list;
            result.move(i, 0);
            return result;
        }
    }
    return list;
}

List moved(const List& list, qsizetype from, qsizetype to) {
    if (from < 0 || from >= list.size())
        return list;
    List result = list;
    const auto entry = result.takeAt(from);
    result.insert(std::clamp<qsizetype>(to, 0, result.size()), entry);
    return result;
}

QString freshID(TranslationProviderTemplate providerTemplate, const List& existing) {
    QSet<QString> ids;
    for (const auto& entry : existing)
        ids.insert(entry.id);
    const QString base = toRawValue(providerTemplate);
    if (!ids.contains(base))
        return base;
    for (int number = 2;; ++number) {
        const QString candidate = base + u'-' + QString::number(number);
        if (!ids.contains(candidate))
            return candidate;
    }
}

TranslationProviderConfiguration resolve(const std::optional<QString>& selected, const List& list) {
    if (selected)
        for (const auto& entry : list)
            if (entry.id == *selected)
                return entry;
    return list.isEmpty() ? TranslationProviderConfiguration::onDevice() : list.first();
}

} // namespace TranslationProviderList
