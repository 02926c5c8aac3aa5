#pragma once
#include "shared/presentation/PresentationEffect.h"
#include "shared/presentation/PresentationScope.h"
#include "shared/settings/FeatureChoices.h"

#include <QList>
#include <QString>

class UserDefaults;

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

bool startsAnnotating(UserDefaults& defaults);
void setStartsAnnotating(bool on, UserDefaults& defaults);
PresentationScope scope(UserDefaults& defaults);
void setScope(PresentationScope scope, UserDefaults& defaults);
LiveAnnotationBackdrop backdrop(UserDefaults& defaults);
void setBackdrop(LiveAnnotationBackdrop backdrop, UserDefaults& defaults);
int inkLifetime(UserDefaults& defaults);
void setInkLifetime(int seconds, UserDefaults& defaults);
double magnifierZoom(UserDefaults& defaults);
void setMagnifierZoom(double zoom, UserDefaults& defaults);
double spotlightRadius(UserDefaults& defaults);
void setSpotlightRadius(double radius, UserDefaults& defaults);
// Off for an effect this build does not offer.
bool effect(PresentationEffect effect, UserDefaults& defaults);
void setEffect(PresentationEffect effect, bool on, UserDefaults& defaults);
RecordingEffectColor effectColor(UserDefaults& defaults);
void setEffectColor(RecordingEffectColor color, UserDefaults& defaults);

} // namespace PresentationPreferences
