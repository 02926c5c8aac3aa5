#include "shared/presentation/PresentationPreferences.h"

#include "platform/PreferencesStore.h"
#include "shared/settings/LiveDrawingPalette.h"

#include <algorithm>

namespace {

std::optional<double> storedNumber(PreferencesStore& defaults, const QString& key) {
    const auto value = defaults.objectForKey(key);
    const auto kind = value ? PreferencesStore::kindOf(*value) : std::nullopt;
    if (kind != PreferencesStore::Kind::Integer && kind != PreferencesStore::Kind::Double)
        return std::nullopt;
    return value->toDouble();
}

template <typename E> std::optional<E> storedCase(PreferencesStore& defaults, const QString& key) {
    const auto raw = defaults.stringForKey(key);
    return raw ? fromRawValue<E>(*raw) : std::nullopt;
}

} // namespace

double PresentationPreferences::Range::clamped(double value) const {
    return std::clamp(value, lower, upper);
}

const QList<int>& PresentationPreferences::inkLifetimeChoices() {
    static const QList<int> choices{0, 5, 10, 30, 60};
    return choices;
}

bool PresentationPreferences::startsAnnotating(PreferencesStore& defaults) {
    const auto value = defaults.objectForKey(startsAnnotatingKey);
    if (!value || PreferencesStore::kindOf(*value) != PreferencesStore::Kind::Bool)
        return true;
    return value->toBool();
}

void PresentationPreferences::setStartsAnnotating(bool on, PreferencesStore& defaults) {
    defaults.setBool(startsAnnotatingKey, on);
}

PresentationScope PresentationPreferences::scope(PreferencesStore& defaults) {
    return storedCase<PresentationScope>(defaults, scopeKey).value_or(PresentationScope::currentScreen);
}

void PresentationPreferences::setScope(PresentationScope scope, PreferencesStore& defaults) {
    defaults.setString(scopeKey, toRawValue(scope));
}

LiveAnnotationBackdrop PresentationPreferences::backdrop(PreferencesStore& defaults) {
    return storedCase<LiveAnnotationBackdrop>(defaults, backdropKey).value_or(LiveAnnotationBackdrop::none);
}

void PresentationPreferences::setBackdrop(LiveAnnotationBackdrop backdrop, PreferencesStore& defaults) {
    defaults.setString(backdropKey, toRawValue(backdrop));
}

int PresentationPreferences::inkLifetime(PreferencesStore& defaults) {
    const auto stored = storedNumber(defaults, inkLifetimeKey);
    if (!stored)
        return 0;
    const int seconds = int(*stored);
    return double(seconds) == *stored && inkLifetimeChoices().contains(seconds) ? seconds : 0;
}

void PresentationPreferences::setInkLifetime(int seconds, PreferencesStore& defaults) {
    defaults.setInteger(inkLifetimeKey, inkLifetimeChoices().contains(seconds) ? seconds : 0);
}

double PresentationPreferences::magnifierZoom(PreferencesStore& defaults) {
    return magnifierZoomRange.clamped(
        storedNumber(defaults, magnifierZoomKey).value_or(defaultMagnifierZoom));
}

void PresentationPreferences::setMagnifierZoom(double zoom, PreferencesStore& defaults) {
    defaults.setDouble(magnifierZoomKey, magnifierZoomRange.clamped(zoom));
}

double PresentationPreferences::spotlightRadius(PreferencesStore& defaults) {
    return spotlightRadiusRange.clamped(
        storedNumber(defaults, spotlightRadiusKey).value_or(defaultSpotlightRadius));
}

void PresentationPreferences::setSpotlightRadius(double radius, PreferencesStore& defaults) {
    defaults.setDouble(spotlightRadiusKey, spotlightRadiusRange.clamped(radius));
}

bool PresentationPreferences::effect(PresentationEffect effect, PreferencesStore& defaults) {
    if (!PresentationEffects::offered().contains(effect))
        return false;
    return defaults.boolForKey(PresentationEffects::prefKey(effect));
}

void PresentationPreferences::setEffect(PresentationEffect effect, bool on, PreferencesStore& defaults) {
    defaults.setBool(PresentationEffects::prefKey(effect), on);
}

EffectColor PresentationPreferences::effectColor(PreferencesStore& defaults) {
    return storedCase<EffectColor>(defaults, effectColorKey).value_or(EffectColor::yellow);
}

void PresentationPreferences::setEffectColor(EffectColor color, PreferencesStore& defaults) {
    defaults.setString(effectColorKey, toRawValue(color));
}

bool PresentationPreferences::magnifierEnabled(PreferencesStore& defaults) {
    return defaults.boolForKey(magnifierKey);
}

void PresentationPreferences::setMagnifierEnabled(bool on, PreferencesStore& defaults) {
    defaults.setBool(magnifierKey, on);
}

LiveAnnotationTool PresentationPreferences::lastTool(PreferencesStore& defaults) {
    const auto tool = storedCase<LiveAnnotationTool>(defaults, lastToolKey);
    // Starting with the eraser would wipe ink on the first drag.
    if (!tool || *tool == LiveAnnotationTool::eraser)
        return LiveAnnotationTool::pen;
    return *tool;
}

void PresentationPreferences::setLastTool(LiveAnnotationTool tool, PreferencesStore& defaults) {
    defaults.setString(lastToolKey, toRawValue(tool));
}

RGBAColor PresentationPreferences::lastColor(PreferencesStore& defaults) {
    const QList<RGBAColor>& palette = LiveDrawingPalette::colors();
    const auto value = defaults.objectForKey(lastColorKey);
    if (!value || PreferencesStore::kindOf(*value) != PreferencesStore::Kind::Integer)
        return palette.first();
    const qint64 index = value->toLongLong();
    return index >= 0 && index < palette.size() ? palette.at(index) : palette.first();
}

void PresentationPreferences::setLastColor(const RGBAColor& color, PreferencesStore& defaults) {
    const qsizetype index = LiveDrawingPalette::colors().indexOf(color);
    if (index >= 0)
        defaults.setInteger(lastColorKey, index);
}

std::optional<PresentationPreferences::ToolbarDockPlace>
PresentationPreferences::toolbarDock(PreferencesStore& defaults) {
    const auto edge = storedCase<PresentationToolbarDock>(defaults, toolbarDockKey);
    if (!edge)
        return std::nullopt;
    return ToolbarDockPlace{*edge,
                            std::clamp(storedNumber(defaults, toolbarDockAlongKey).value_or(0.0), 0.0, 1.0)};
}

void PresentationPreferences::setToolbarDock(const std::optional<ToolbarDockPlace>& place,
                                             PreferencesStore& defaults) {
    if (!place) {
        defaults.removeObject(toolbarDockKey);
        defaults.removeObject(toolbarDockAlongKey);
        return;
    }
    defaults.setString(toolbarDockKey, toRawValue(place->edge));
    defaults.setDouble(toolbarDockAlongKey, std::clamp(place->along, 0.0, 1.0));
}

std::optional<QPointF> PresentationPreferences::toolbarRelativeOrigin(PreferencesStore& defaults) {
    const auto x = storedNumber(defaults, toolbarRelXKey);
    const auto y = storedNumber(defaults, toolbarRelYKey);
    if (!x || !y)
        return std::nullopt;
    return QPointF(std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0));
}

void PresentationPreferences::setToolbarRelativeOrigin(const QPointF& relative, PreferencesStore& defaults) {
    defaults.setDouble(toolbarRelXKey, std::clamp(relative.x(), 0.0, 1.0));
    defaults.setDouble(toolbarRelYKey, std::clamp(relative.y(), 0.0, 1.0));
}
