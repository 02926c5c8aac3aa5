#pragma once
#include "shared/presentation/PresentationEffect.h"
#include "shared/presentation/PresentationScope.h"
#include "shared/presentation/PresentationToolbarDock.h"
#include "shared/settings/FeatureChoices.h"

#include "annotation/RGBAColor.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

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
inline const QString magnifierKey = QStringLiteral("presentation.magnifier");
inline const QString lastToolKey = QStringLiteral("presentation.lastTool");
inline const QString lastColorKey = QStringLiteral("presentation.lastColor");
inline const QString toolbarDockKey = QStringLiteral("presentation.toolbar.dock");
inline const QString toolbarDockAlongKey = QStringLiteral("presentation.toolbar.dockAlong");
inline const QString toolbarRelXKey = QStringLiteral("presentation.toolbar.relX");
inline const QString toolbarRelYKey = QStringLiteral("presentation.toolbar.relY");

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
EffectColor effectColor(PreferencesStore& defaults);
void setEffectColor(EffectColor color, PreferencesStore& defaults);
bool magnifierEnabled(PreferencesStore& defaults);
void setMagnifierEnabled(bool on, PreferencesStore& defaults);
// The eraser is never restored: it reads as the pen.
LiveAnnotationTool lastTool(PreferencesStore& defaults);
void setLastTool(LiveAnnotationTool tool, PreferencesStore& defaults);
// Kept as an index into the live drawing palette; a colour outside it writes nothing.
RGBAColor lastColor(PreferencesStore& defaults);
void setLastColor(const RGBAColor& color, PreferencesStore& defaults);

// The docked edge and the fraction along it (0...1); none removes both keys.
struct ToolbarDockPlace {
    PresentationToolbarDock edge;
    double along = 0;
    friend bool operator==(const ToolbarDockPlace&, const ToolbarDockPlace&) = default;
};
std::optional<ToolbarDockPlace> toolbarDock(PreferencesStore& defaults);
void setToolbarDock(const std::optional<ToolbarDockPlace>& place, PreferencesStore& defaults);
// The free toolbar's origin as fractions (0...1) of the visible frame; none until both
// coordinates have been stored.
std::optional<QPointF> toolbarRelativeOrigin(PreferencesStore& defaults);
void setToolbarRelativeOrigin(const QPointF& relative, PreferencesStore& defaults);

} // namespace PresentationPreferences
