#include "onscreen/RecordingEffectColor.h"

#include "platform/PreferencesStore.h"

QColor RecordingEffectColors::color(RecordingEffectColor choice) {
    switch (choice) {
    case RecordingEffectColor::yellow:
        return QColor::fromRgbF(1, 0.8f, 0, 1);
    case RecordingEffectColor::red:
        return QColor::fromRgbF(1, 0.23f, 0.19f, 1);
    case RecordingEffectColor::green:
        return QColor::fromRgbF(0.2f, 0.78f, 0.35f, 1);
    case RecordingEffectColor::blue:
        return QColor::fromRgbF(0, 0.48f, 1, 1);
    case RecordingEffectColor::white:
        return QColor::fromRgbF(1, 1, 1, 1);
    }
    return QColor::fromRgbF(1, 0.8f, 0, 1);
}

RecordingEffectColor RecordingEffectColors::current(const PreferencesStore& defaults) {
    const auto raw = defaults.stringForKey(defaultsKey);
    return (raw ? fromRawValue<RecordingEffectColor>(*raw) : std::nullopt)
        .value_or(RecordingEffectColor::yellow);
}

void RecordingEffectColors::setCurrent(RecordingEffectColor choice, PreferencesStore& defaults) {
    defaults.setString(defaultsKey, toRawValue(choice));
}
