#include "liveeffects/EffectColor.h"

#include "platform/PreferencesStore.h"

QColor EffectColors::color(EffectColor choice) {
    switch (choice) {
    case EffectColor::yellow:
        return QColor::fromRgbF(1, 0.8f, 0, 1);
    case EffectColor::red:
        return QColor::fromRgbF(1, 0.23f, 0.19f, 1);
    case EffectColor::green:
        return QColor::fromRgbF(0.2f, 0.78f, 0.35f, 1);
    case EffectColor::blue:
        return QColor::fromRgbF(0, 0.48f, 1, 1);
    case EffectColor::white:
        return QColor::fromRgbF(1, 1, 1, 1);
    }
    return QColor::fromRgbF(1, 0.8f, 0, 1);
}

EffectColor EffectColors::current(const PreferencesStore& defaults) {
    const auto raw = defaults.stringForKey(defaultsKey);
    return (raw ? fromRawValue<EffectColor>(*raw) : std::nullopt).value_or(EffectColor::yellow);
}

void EffectColors::setCurrent(EffectColor choice, PreferencesStore& defaults) {
    defaults.setString(defaultsKey, toRawValue(choice));
}
