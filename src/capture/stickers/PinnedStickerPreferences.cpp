#include "capture/stickers/PinnedStickerPreferences.h"

#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

int PinnedStickerPreferences::defaultOpacityPercent(const UserDefaults& defaults) {
    const auto value = defaults.objectForKey(defaultOpacityPercentKey);
    const auto kind = value ? UserDefaults::kindOf(*value) : std::nullopt;
    // A number with a fraction, or any other kind, is no percentage.
    const bool whole =
        kind == UserDefaults::Kind::Integer ||
        (kind == UserDefaults::Kind::Double && std::trunc(value->toDouble()) == value->toDouble());
    if (!whole)
        return maximumOpacityPercent;
    return int(std::clamp<double>(value->toDouble(), minimumOpacityPercent, maximumOpacityPercent));
}

bool PinnedStickerPreferences::showsShadow(const UserDefaults& defaults) {
    const auto value = defaults.objectForKey(showsShadowKey);
    if (!value || UserDefaults::kindOf(*value) != UserDefaults::Kind::Bool)
        return true;
    return value->toBool();
}
