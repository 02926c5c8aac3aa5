#include "editor/session/AnnotationStyleStore.h"

#include "platform/PreferencesStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace {

QJsonValue toJsonValue(double value) {
    return value;
}
QJsonValue toJsonValue(bool value) {
    return value;
}
QJsonValue toJsonValue(const QList<double>& values) {
    QJsonArray numbers;
    for (double value : values)
        numbers.append(value);
    return numbers;
}

template <typename T> QJsonObject mapToJson(const QMap<QString, T>& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJsonValue(it.value()));
    return object;
}

std::optional<double> numberFrom(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}
// JSON numbers are doubles; an integer field takes only whole numbers that fit, as
// casting anything else would be undefined.
std::optional<int> integerFrom(const QJsonValue& value) {
    const auto number = numberFrom(value);
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number ||
        *number < double(std::numeric_limits<int>::min()) ||
        *number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(*number);
}
std::optional<bool> flagFrom(const QJsonValue& value) {
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}
std::optional<QList<double>> numberListFrom(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<double> list;
    for (const auto& entry : value.toArray()) {
        const auto number = numberFrom(entry);
        if (!number)
            return std::nullopt;
        list.append(*number);
    }
    return list;
}
// A map whose every entry converts; one entry of the wrong type spoils the whole map.
template <auto entryFrom> auto mapFrom(const QJsonValue& value) {
    using Entry = typename decltype(entryFrom(QJsonValue()))::value_type;
    std::optional<QMap<QString, Entry>> none;
    if (!value.isObject())
        return none;
    QMap<QString, Entry> map;
    const auto inner = value.toObject();
    for (auto it = inner.begin(); it != inner.end(); ++it) {
        const auto entry = entryFrom(it.value());
        if (!entry)
            return none;
        map.insert(it.key(), *entry);
    }
    return std::optional(map);
}

// A field that is present with the wrong type makes the whole value unreadable,
// as a strict decoder would.
struct Reader {
    const QJsonObject& object;
    bool ok = true;

    template <auto convert> auto field(const QString& key) -> decltype(convert(QJsonValue())) {
        const auto value = object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        auto converted = convert(value);
        if (!converted)
            ok = false;
        return converted;
    }
    std::optional<double> number(const QString& key) { return field<numberFrom>(key); }
    double requiredNumber(const QString& key) {
        auto value = number(key);
        if (!value)
            ok = false;
        return value.value_or(0);
    }
    std::optional<QMap<QString, double>> numbers(const QString& key) {
        return field<mapFrom<numberFrom>>(key);
    }
    std::optional<QMap<QString, bool>> flags(const QString& key) { return field<mapFrom<flagFrom>>(key); }
    std::optional<QMap<QString, QList<double>>> offsets(const QString& key) {
        return field<mapFrom<numberListFrom>>(key);
    }
};

} // namespace

AnnotationStyleStore AnnotationStyleStore::defaults() {
    AnnotationStyleStore store;
    store.toolWidths = {{QStringLiteral("arrow"), 12},    {QStringLiteral("line"), 8},
                        {QStringLiteral("freehand"), 8},  {QStringLiteral("highlighter"), 8},
                        {QStringLiteral("rectangle"), 8}, {QStringLiteral("ellipse"), 8}};
    store.magnifierZoom = 4;
    store.watermarkAngle = -45;
    store.watermarkOpacity = 0.25;
    store.watermarkSpacing = 1.0;
    store.spotlightVeilOpacity = 0.5;
    store.version = currentVersion;
    return store;
}

QJsonObject AnnotationStyleStore::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("strokeColor"), strokeColor.toJson());
    object.insert(QStringLiteral("toolWidths"), mapToJson(toolWidths));
    auto putMap = [&](const char* key, const auto& map) {
        if (map)
            object.insert(QLatin1String(key), mapToJson(*map));
    };
    auto putNumber = [&](const char* key, const std::optional<double>& value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    putMap("toolDashed", toolDashed);
    putMap("toolShadow", toolShadow);
    putMap("toolOutline", toolOutline);
    putMap("toolFill", toolFill);
    putMap("toolOutlineWidth", toolOutlineWidth);
    putMap("toolShadowRadius", toolShadowRadius);
    putMap("toolShadowOffset", toolShadowOffset);
    putMap("toolDashLength", toolDashLength);
    object.insert(QStringLiteral("textFontSize"), textFontSize);
    object.insert(QStringLiteral("mosaicBlockSize"), mosaicBlockSize);
    object.insert(QStringLiteral("blurRadius"), blurRadius);
    putNumber("magnifierZoom", magnifierZoom);
    putNumber("watermarkAngle", watermarkAngle);
    putNumber("watermarkOpacity", watermarkOpacity);
    putNumber("watermarkSpacing", watermarkSpacing);
    putNumber("spotlightVeilOpacity", spotlightVeilOpacity);
    putMap("toolOpacity", toolOpacity);
    putMap("toolFillOpacity", toolFillOpacity);
    if (version)
        object.insert(QStringLiteral("version"), *version);
    return object;
}

std::optional<AnnotationStyleStore> AnnotationStyleStore::fromJson(const QJsonObject& object) {
    Reader read{object};
    AnnotationStyleStore store;
    if (!object.value(QStringLiteral("strokeColor")).isObject())
        return std::nullopt;
    try {
        store.strokeColor = RGBAColor::fromJson(object.value(QStringLiteral("strokeColor")));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto widths = read.numbers(QStringLiteral("toolWidths"));
    if (!widths)
        return std::nullopt;
    store.toolWidths = *widths;
    store.toolDashed = read.flags(QStringLiteral("toolDashed"));
    store.toolShadow = read.flags(QStringLiteral("toolShadow"));
    store.toolOutline = read.flags(QStringLiteral("toolOutline"));
    store.toolFill = read.flags(QStringLiteral("toolFill"));
    store.toolOutlineWidth = read.numbers(QStringLiteral("toolOutlineWidth"));
    store.toolShadowRadius = read.numbers(QStringLiteral("toolShadowRadius"));
    store.toolShadowOffset = read.offsets(QStringLiteral("toolShadowOffset"));
    store.toolDashLength = read.numbers(QStringLiteral("toolDashLength"));
    store.textFontSize = read.requiredNumber(QStringLiteral("textFontSize"));
    store.mosaicBlockSize = read.requiredNumber(QStringLiteral("mosaicBlockSize"));
    store.blurRadius = read.requiredNumber(QStringLiteral("blurRadius"));
    store.magnifierZoom = read.number(QStringLiteral("magnifierZoom"));
    store.watermarkAngle = read.number(QStringLiteral("watermarkAngle"));
    store.watermarkOpacity = read.number(QStringLiteral("watermarkOpacity"));
    store.watermarkSpacing = read.number(QStringLiteral("watermarkSpacing"));
    store.spotlightVeilOpacity = read.number(QStringLiteral("spotlightVeilOpacity"));
    store.toolOpacity = read.numbers(QStringLiteral("toolOpacity"));
    store.toolFillOpacity = read.numbers(QStringLiteral("toolFillOpacity"));
    store.version = read.field<integerFrom>(QStringLiteral("version"));
    if (!read.ok)
        return std::nullopt;
    return store;
}

AnnotationStyleStore AnnotationStyleStore::load(const PreferencesStore& preferences) {
    const auto data = preferences.dataForKey(defaultsKey);
    if (!data)
        return defaults();
    QJsonParseError error;
    const auto json = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return defaults();
    auto store = fromJson(json.object());
    if (!store)
        return defaults();
    const auto fallback = defaults().toolWidths;
    for (auto it = fallback.begin(); it != fallback.end(); ++it) {
        if (!store->toolWidths.contains(it.key()))
            store->toolWidths.insert(it.key(), it.value());
    }
    store->version = currentVersion;
    return *store;
}

void AnnotationStyleStore::save(PreferencesStore& preferences) const {
    preferences.setData(defaultsKey, QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

namespace {
class PreferencesStyleStorage final : public AnnotationStyleStorage {
public:
    explicit PreferencesStyleStorage(PreferencesStore& preferences) : preferences_(preferences) {}
    AnnotationStyleStore load() override { return AnnotationStyleStore::load(preferences_); }
    void save(const AnnotationStyleStore& store) override { store.save(preferences_); }

private:
    PreferencesStore& preferences_;
};
} // namespace

std::shared_ptr<AnnotationStyleStorage> AnnotationStyleStorage::preferences(PreferencesStore& preferences) {
    return std::make_shared<PreferencesStyleStorage>(preferences);
}
