#include "core/clips/CaptureConfig.h"

#include "core/clips/StoredForm.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>

namespace {

// Sorted, so the same set always writes the same text.
QJsonArray encodeSet(const QSet<QString>& set) {
    QStringList sorted(set.cbegin(), set.cend());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

std::optional<QSet<QString>> decodeSet(const QJsonObject& object, const QString& key, QString* error) {
    const auto array = StoredForm::requiredArray(object, key, error);
    if (!array)
        return std::nullopt;
    QSet<QString> set;
    for (const QJsonValue& element : *array) {
        if (!element.isString()) {
            StoredForm::fail(error, QStringLiteral("Expected strings under \"%1\".").arg(key));
            return std::nullopt;
        }
        set.insert(element.toString());
    }
    return set;
}

} // namespace

bool CaptureConfig::allowsCaptureFromApplicationID(const std::optional<QString>& applicationID) const {
    if (isPaused)
        return false;
    switch (mode) {
    case Mode::blacklist:
        return !applicationID || !blacklist.contains(*applicationID);
    case Mode::whitelist:
        return applicationID && whitelist.contains(*applicationID);
    }
    return false;
}

std::optional<QJsonObject> CaptureConfig::toJson() const {
    if (!std::isfinite(activeInterval) || !std::isfinite(idleInterval) || !std::isfinite(idleAfter))
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("mode"), toRawValue(mode)},
        {QStringLiteral("blacklist"), encodeSet(blacklist)},
        {QStringLiteral("whitelist"), encodeSet(whitelist)},
        {QStringLiteral("isPaused"), isPaused},
        {QStringLiteral("activeInterval"), activeInterval},
        {QStringLiteral("idleInterval"), idleInterval},
        {QStringLiteral("idleAfter"), idleAfter},
        {QStringLiteral("retentionPolicy"), retentionPolicy.toJson()},
    };
}

std::optional<CaptureConfig> CaptureConfig::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected a capture configuration object."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    CaptureConfig config;

    const auto modeText = StoredForm::requiredString(object, QStringLiteral("mode"), error);
    if (!modeText)
        return std::nullopt;
    const auto mode = StoredForm::decodeRawValue<Mode>(*modeText, error);
    if (!mode)
        return std::nullopt;
    config.mode = *mode;

    auto blacklist = decodeSet(object, QStringLiteral("blacklist"), error);
    if (!blacklist)
        return std::nullopt;
    config.blacklist = std::move(*blacklist);
    auto whitelist = decodeSet(object, QStringLiteral("whitelist"), error);
    if (!whitelist)
        return std::nullopt;
    config.whitelist = std::move(*whitelist);

    const auto isPaused = StoredForm::requiredBool(object, QStringLiteral("isPaused"), error);
    if (!isPaused)
        return std::nullopt;
    config.isPaused = *isPaused;

    for (auto [key, field] :
         {std::pair{"activeInterval", &config.activeInterval},
          std::pair{"idleInterval", &config.idleInterval}, std::pair{"idleAfter", &config.idleAfter}}) {
        const auto seconds = StoredForm::requiredDouble(object, QLatin1String(key), error);
        if (!seconds)
            return std::nullopt;
        *field = *seconds;
    }

    if (!object.contains(QStringLiteral("retentionPolicy"))) {
        StoredForm::fail(error, QStringLiteral("No value associated with key \"retentionPolicy\"."));
        return std::nullopt;
    }
    const auto policy = RetentionPolicy::fromJson(object.value(QStringLiteral("retentionPolicy")), error);
    if (!policy)
        return std::nullopt;
    config.retentionPolicy = *policy;
    return config;
}

size_t qHash(const CaptureConfig& config, size_t seed) noexcept {
    // QSet's own hash is order-independent, as set equality is.
    return qHashMulti(seed, static_cast<int>(config.mode), config.blacklist, config.whitelist,
                      config.isPaused, config.activeInterval, config.idleInterval, config.idleAfter,
                      config.retentionPolicy);
}
