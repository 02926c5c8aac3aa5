#pragma once
// The colour of a recording's cursor effects (the choice itself is a stored feature
// choice), as painted and as kept under "recording.effects.color".
#include "shared/settings/FeatureChoices.h"

#include <QColor>

class UserDefaults;

namespace RecordingEffectColors {
inline const QString defaultsKey = QStringLiteral("recording.effects.color");
// The sRGB colour of a choice.
QColor color(RecordingEffectColor choice);
// Yellow when nothing usable is stored.
RecordingEffectColor current(const UserDefaults& defaults);
void setCurrent(RecordingEffectColor choice, UserDefaults& defaults);
} // namespace RecordingEffectColors
