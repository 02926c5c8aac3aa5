#pragma once
// The colour of the pointer effects (the choice itself is a stored feature choice), as
// painted; a recording's is kept under "recording.effects.color".
#include "shared/settings/FeatureChoices.h"

#include <QColor>

class PreferencesStore;

namespace EffectColors {
inline const QString defaultsKey = QStringLiteral("recording.effects.color");
// The sRGB colour of a choice.
QColor color(EffectColor choice);
// Yellow when nothing usable is stored.
EffectColor current(const PreferencesStore& defaults);
void setCurrent(EffectColor choice, PreferencesStore& defaults);
} // namespace EffectColors
