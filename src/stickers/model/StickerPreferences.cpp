#include "stickers/model/StickerPreferences.h"

#include "platform/PreferencesStore.h"

#include <algorithm>
#include <cmath>

int StickerPreferences::defaultOpacityPercent(const PreferencesStore& defaults) {
    const auto value = defaults.objectForKey(defaultOpacityPercentKey);
    const auto kind = value ? PreferencesStore::kindOf(*value) : std::nullopt;
    // A number with a fraction, or any other kind, is no percentage.
    const bool whole =
        kind == PreferencesStore::Kind::Integer ||
        (kind == PreferencesStore::Kind::Double && std::trunc(value->toDouble()) == value->toDouble());
    if (!whole)
        return maximumOpacityPercent;
    return int(std::clamp<double>(value->toDouble(), minimumOpacityPercent, maximumOpacityPercent));
}

double StickerPreferences::defaultOpacity(const PreferencesStore& defaults) {
    return defaultOpacityPercent(defaults) / 100.0;
}

void StickerPreferences::setDefaultOpacityPercent(PreferencesStore& defaults, int percent) {
    defaults.setInteger(defaultOpacityPercentKey,
                        std::clamp(percent, minimumOpacityPercent, maximumOpacityPercent));
}

bool StickerPreferences::showsShadow(const PreferencesStore& defaults) {
    const auto value = defaults.objectForKey(showsShadowKey);
    if (!value || PreferencesStore::kindOf(*value) != PreferencesStore::Kind::Bool)
        return true;
    return value->toBool();
}

void StickerPreferences::setShowsShadow(PreferencesStore& defaults, bool on) {
    defaults.setBool(showsShadowKey, on);
}
