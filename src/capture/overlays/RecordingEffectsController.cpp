#include "capture/overlays/RecordingEffectsController.h"

#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

QList<RecordingEffectsController::Effect> RecordingEffectsController::allEffects() {
    return {Effect::spotlight, Effect::ripple, Effect::keyDisplay, Effect::dimSpotlight};
}

QString RecordingEffectsController::titleKey(Effect effect) {
    switch (effect) {
    case Effect::spotlight:
        return QStringLiteral("present.effects.cursor");
    case Effect::ripple:
        return QStringLiteral("record.effects.ripple");
    case Effect::keyDisplay:
        return QStringLiteral("record.effects.keys");
    case Effect::dimSpotlight:
        return QStringLiteral("present.effects.spotlight");
    }
    return {};
}

QString RecordingEffectsController::title(Effect effect) {
    return L(titleKey(effect));
}

QString RecordingEffectsController::prefKey(Effect effect) {
    switch (effect) {
    case Effect::spotlight:
        return QStringLiteral("recording.effects.spotlight");
    case Effect::ripple:
        return QStringLiteral("recording.effects.ripple");
    case Effect::keyDisplay:
        return QStringLiteral("recording.effects.keyDisplay");
    case Effect::dimSpotlight:
        return QStringLiteral("recording.effects.dimSpotlight");
    }
    return {};
}

QList<RecordingEffectsController::Effect> RecordingEffectsController::offered() {
    QList<Effect> effects = allEffects();
    if (BuildTarget::current().channel != BuildChannel::direct)
        effects.removeAll(Effect::keyDisplay);
    return effects;
}
