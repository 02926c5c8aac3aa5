#pragma once
// The colour of a recording's cursor effects (the choice itself is a stored feature
// choice), as painted and as kept under "recording.effects.color".
#include "shared/settings/FeatureChoices.h"

#include <QColor>

class PreferencesStore;

namespace RecordingEffectColors {
inline const QString defaultsKey = QStringLiteral("recording.effects.color");
// The sRGB colour of a choice.
QColor color(RecordingEffectColor choice);
// Yellow when nothing usable is stored.
RecordingEffectColor current(const PreferencesStore& defaults);
void setCurrent(RecordingEffectColor choice, PreferencesStore& defaults);
} // namespace RecordingEffectColors
