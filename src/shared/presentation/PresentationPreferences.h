#pragma once
#include "shared/presentation/PresentationEffect.h"
#include "shared/presentation/PresentationScope.h"
#include "shared/settings/FeatureChoices.h"

#include <QList>
#include <QString>

class PreferencesStore;

// The choices of presentation mode, kept under "presentation." keys. Reads fall back to
// the defaults below for missing or unusable values; writes keep values in range.
namespace PresentationPreferences {

inline const QString startsAnnotatingKey = QStringLiteral("presentation.startsAnnotating");
inline const QString scopeKey = QStringLiteral("presentation.scope");
inline const QString backdropKey = QStringLiteral("presentation.backdrop");
inline const QString inkLifetimeKey = QStringLiteral("presentation.inkLifetime");
inline const QString magnifierZoomKey = QStringLiteral("presentation.magnifierZoom");
inline const QString spotlightRadiusKey = QStringLiteral("presentation.spotlightRadius");
inline const QString effectColorKey = QStringLiteral("presentation.effects.color");

struct Range {
    double lower;
    double upper;
    double clamped(double value) const;
};

// Seconds; 0 means ink never fades.
const QList<int>& inkLifetimeChoices();
constexpr Range magnifierZoomRange{1.5, 6.0};
constexpr double defaultMagnifierZoom = 2.5;
// Points.
constexpr Range spotlightRadiusRange{60.0, 400.0};
constexpr double defaultSpotlightRadius = 150.0;

bool startsAnnotating(PreferencesStore& defaults);
void setStartsAnnotating(bool on, PreferencesStore& defaults);
PresentationScope scope(PreferencesStore& defaults);
void setScope(PresentationScope scope, PreferencesStore& defaults);
LiveAnnotationBackdrop backdrop(PreferencesStore& defaults);
void setBackdrop(LiveAnnotationBackdrop backdrop, PreferencesStore& defaults);
int inkLifetime(PreferencesStore& defaults);
void setInkLifetime(int seconds, PreferencesStore& defaults);
double magnifierZoom(PreferencesStore& defaults);
void setMagnifierZoom(double zoom, PreferencesStore& defaults);
double spotlightRadius(PreferencesStore& defaults);
void setSpotlightRadius(double radius, PreferencesStore& defaults);
// Off for an effect this build does not offer.
bool effect(PresentationEffect effect, PreferencesStore& defaults);
void setEffect(PresentationEffect effect, bool on, PreferencesStore& defaults);
RecordingEffectColor effectColor(PreferencesStore& defaults);
void setEffectColor(RecordingEffectColor color, PreferencesStore& defaults);

} // namespace PresentationPreferences
