#include "core/cliphistory/SyncClocks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace {

const QString contentKey = QStringLiteral("c");
const QString metadataKey = QStringLiteral("m");
const QString lifecycleKey = QStringLiteral("l");

size_t hashOptional(const std::optional<SyncTimestamp>& value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

// Missing and null read as absent; anything but a finite number fails the whole decode.
bool readClock(const QJsonObject& object, const QString& key, std::optional<SyncTimestamp>* out) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return false;
    *out = value.toDouble();
    return true;
}

} // namespace

std::optional<SyncTimestamp> SyncClocks::clockFor(SyncFieldGroup group) const {
    switch (group) {
    case SyncFieldGroup::content:
        return content;
    case SyncFieldGroup::metadata:
        return metadata;
    case SyncFieldGroup::lifecycle:
        return lifecycle;
    }
    return std::nullopt;
}

SyncClocks SyncClocks::bumping(SyncFieldGroup group, SyncTimestamp to) const {
    SyncClocks copy = *this;
    switch (group) {
    case SyncFieldGroup::content:
        copy.content = to;
        break;
    case SyncFieldGroup::metadata:
        copy.metadata = to;
        break;
    case SyncFieldGroup::lifecycle:
        copy.lifecycle = to;
        break;
    }
    return copy;
}

std::optional<QString> SyncClocks::encoded() const {
    if (!content && !metadata && !lifecycle)
        return std::nullopt;
    QJsonObject object; // keeps its keys sorted
    const std::pair<const QString*, const std::optional<SyncTimestamp>*> fields[] = {
        {&contentKey, &content}, {&metadataKey, &metadata}, {&lifecycleKey, &lifecycle}};
    for (const auto& [key, clock] : fields) {
        if (!*clock)
            continue;
        // JSON has no form for infinities or NaN: such a clock cannot be encoded.
        if (!std::isfinite(**clock))
            return std::nullopt;
        object.insert(*key, **clock);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

SyncClocks SyncClocks::decode(const std::optional<QString>& text) {
    if (!text)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    SyncClocks clocks;
    if (!readClock(object, contentKey, &clocks.content) ||
        !readClock(object, metadataKey, &clocks.metadata) ||
        !readClock(object, lifecycleKey, &clocks.lifecycle))
        return {};
    return clocks;
}

size_t qHash(const SyncClocks& clocks, size_t seed) noexcept {
    seed = hashOptional(clocks.content, seed);
    seed = hashOptional(clocks.metadata, seed);
    return hashOptional(clocks.lifecycle, seed);
}
