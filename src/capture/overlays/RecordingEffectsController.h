#pragma once
#include <QList>
#include <QString>

// The cursor effects of a recording. For now: which effects there are, where each
// one's switch is kept, and which are offered.
class RecordingEffectsController {
public:
    enum class Effect { spotlight, ripple, keyDisplay, dimSpotlight };

    static QList<Effect> allEffects();
    static QString titleKey(Effect effect);
    static QString title(Effect effect);
    // Its Boolean user-defaults key, read when a recording's effects are prepared.
    static QString prefKey(Effect effect);
    // Every effect in case order; showing typed keys only in the direct channel.
    static QList<Effect> offered();
};
