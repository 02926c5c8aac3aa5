#pragma once
#include "platform/RawEnum.h"

#include <array>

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
} // namespace PresentationEffects
