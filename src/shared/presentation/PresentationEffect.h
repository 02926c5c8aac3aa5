#pragma once
#include "platform/RawEnum.h"

#include <QChar>
#include <array>
#include <optional>

// The pointer effects of presentation mode.
enum class PresentationEffect { cursor, spotlight, ripple, keyDisplay };
constexpr std::array<std::pair<PresentationEffect, const char*>, 4> rawValueTable(PresentationEffect) {
    return {{{PresentationEffect::cursor, "cursor"},
             {PresentationEffect::spotlight, "spotlight"},
             {PresentationEffect::ripple, "ripple"},
             {PresentationEffect::keyDisplay, "keyDisplay"}}};
}

namespace PresentationEffects {
QString titleKey(PresentationEffect effect);
QString title(PresentationEffect effect);
// Its Boolean user-defaults key: "presentation.effects." and the raw value.
QString prefKey(PresentationEffect effect);
// The effects offered, in case order; showing typed keys only in the direct channel.
QList<PresentationEffect> offered();
// Its position among all four effects (0 to 3); menu items carry it.
int tag(PresentationEffect effect);
// The digit that switches it while drawing: its tag plus one ("1" to "4").
QChar shortcutKey(PresentationEffect effect);
// The first offered effect whose digit is the key; none for any other key.
std::optional<PresentationEffect> effectForKey(QChar key);
} // namespace PresentationEffects
