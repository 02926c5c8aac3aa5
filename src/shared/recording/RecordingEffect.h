#pragma once
// The cursor effects a recording can show, named where both the armed bar's choices and
// the effects overlay read them: each effect's stored switch and which effects a build
// offers.
#include <QList>
#include <QString>

enum class RecordingEffect { spotlight, ripple, keyDisplay, dimSpotlight };

namespace RecordingEffects {
// Every effect, in case order.
QList<RecordingEffect> all();
// Its Boolean user-defaults key; a missing key means off.
QString prefKey(RecordingEffect effect);
// The effects offered to the user, in case order: typed keys only in the direct channel.
QList<RecordingEffect> offered();
} // namespace RecordingEffects
