#include "shared/recording/RecordingEffect.h"

#include "shared/build/BuildTarget.h"

QList<RecordingEffect> RecordingEffects::all() {
    return {RecordingEffect::spotlight, RecordingEffect::ripple, RecordingEffect::keyDisplay,
            RecordingEffect::dimSpotlight};
}

QString RecordingEffects::prefKey(RecordingEffect effect) {
    switch (effect) {
    case RecordingEffect::spotlight:
        return QStringLiteral("recording.effects.spotlight");
    case RecordingEffect::ripple:
        return QStringLiteral("recording.effects.ripple");
    case RecordingEffect::keyDisplay:
        return QStringLiteral("recording.effects.keyDisplay");
    case RecordingEffect::dimSpotlight:
        return QStringLiteral("recording.effects.dimSpotlight");
    }
    return {};
}

QList<RecordingEffect> RecordingEffects::offered() {
    QList<RecordingEffect> effects = all();
    if (BuildTarget::current().channel != BuildChannel::direct)
        effects.removeAll(RecordingEffect::keyDisplay);
    return effects;
}
