#include "capture/screenshot/LoupeZoom.h"

#include "platform/PreferencesStore.h"

#include <algorithm>
#include <cmath>

double LoupeZoom::fromStored(double stored) {
    // Written so that NaN takes the first branch too.
    if (!(stored >= 2))
        return initialZoom;
    const double exponent = std::clamp(std::round(std::log2(stored)), 1.0, 5.0);
    return std::exp2(exponent);
}

double LoupeZoom::load(PreferencesStore& defaults) {
    // A missing key, or one holding text or a list, reads as 0.
    return fromStored(defaults.doubleForKey(settingsKey));
}

LoupeZoom::Step LoupeZoom::stepped(double zoom, double accumulator, double levelsBy) {
    const double sum = accumulator + levelsBy;
    const double whole = std::trunc(sum);
    if (whole == 0 || !std::isfinite(whole))
        return {zoom, std::isfinite(sum) ? sum : 0};
    int index = int(levels.size()) - 1;
    for (int i = 0; i + 1 < int(levels.size()); ++i)
        if (levels[i] >= zoom) {
            index = i;
            break;
        }
    const double target = std::clamp(index + whole, 0.0, double(levels.size() - 1));
    return {levels[size_t(target)], sum - whole};
}

bool LoupeZoom::adjust(double& zoom, double& accumulator, double levelsBy, PreferencesStore& defaults) {
    if (levelsBy == 0)
        return false;
    const Step next = stepped(zoom, accumulator, levelsBy);
    accumulator = next.accumulator;
    if (next.zoom == zoom)
        return false;
    zoom = next.zoom;
    defaults.setDouble(settingsKey, zoom);
    return true;
}
