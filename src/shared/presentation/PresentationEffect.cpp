#include "shared/presentation/PresentationEffect.h"

#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

QString PresentationEffects::titleKey(PresentationEffect effect) {
    switch (effect) {
    case PresentationEffect::cursor:
        return QStringLiteral("present.effects.cursor");
    case PresentationEffect::spotlight:
        return QStringLiteral("present.effects.spotlight");
    case PresentationEffect::ripple:
        return QStringLiteral("present.effects.ripple");
    case PresentationEffect::keyDisplay:
        return QStringLiteral("present.effects.keys");
    }
    return {};
}

QString PresentationEffects::title(PresentationEffect effect) {
    return L(titleKey(effect));
}

QString PresentationEffects::prefKey(PresentationEffect effect) {
    return QStringLiteral("presentation.effects.") + toRawValue(effect);
}

QList<PresentationEffect> PresentationEffects::offered() {
    QList<PresentationEffect> effects = allCases<PresentationEffect>();
    if (BuildTarget::current().channel != BuildChannel::direct)
        effects.removeAll(PresentationEffect::keyDisplay);
    return effects;
}

int PresentationEffects::tag(PresentationEffect effect) {
    return static_cast<int>(allCases<PresentationEffect>().indexOf(effect));
}

QChar PresentationEffects::shortcutKey(PresentationEffect effect) {
    return QChar(u'1' + tag(effect));
}

std::optional<PresentationEffect> PresentationEffects::effectForKey(QChar key) {
    for (PresentationEffect effect : offered())
        if (shortcutKey(effect) == key)
            return effect;
    return std::nullopt;
}
