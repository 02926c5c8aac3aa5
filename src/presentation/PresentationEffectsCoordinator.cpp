#include "presentation/PresentationEffectsCoordinator.h"

#include "liveeffects/EffectColor.h"
#include "liveeffects/KeyDisplayTap.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/GlobalPointerEvents.h"
#include "platform/Screens.h"
#include "presentation/PresentationSurface.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveSpotlightView.h"

#include <QPointer>

namespace Prefs = PresentationPreferences;

PresentationEffectsCoordinator::PresentationEffectsCoordinator(const Services& services,
                                                               SurfaceProvider surfaces)
    : services_(services), surfaces_(std::move(surfaces)) {}

PresentationEffectsCoordinator::~PresentationEffectsCoordinator() {
    // The surfaces may already be going: only the sources are taken down here.
    followTimer_.cancel();
    if (keyTap_)
        keyTap_->stop();
}

bool PresentationEffectsCoordinator::isOn(PresentationEffect effect) const {
    const auto it = options_.find(effect);
    return it != options_.end() && it->second;
}

bool PresentationEffectsCoordinator::anyOn() const {
    for (const auto& [effect, on] : options_)
        if (on)
            return true;
    return false;
}

double PresentationEffectsCoordinator::spotlightRadius(PreferencesStore& defaults) {
    return Prefs::spotlightRadiusRange.clamped(Prefs::spotlightRadius(defaults));
}

QList<PresentationEffectsCoordinator::MenuEntry>
PresentationEffectsCoordinator::menuEntries(const std::function<bool(PresentationEffect)>& isOn) {
    QList<MenuEntry> entries;
    for (PresentationEffect effect : PresentationEffects::offered())
        entries.append(MenuEntry{L(PresentationEffects::titleKey(effect)), isOn && isOn(effect),
                                 PresentationEffects::tag(effect),
                                 QString(PresentationEffects::shortcutKey(effect))});
    return entries;
}

void PresentationEffectsCoordinator::refresh() {
    std::map<PresentationEffect, bool> options;
    for (PresentationEffect effect : PresentationEffects::offered())
        options[effect] = Prefs::effect(effect, services_.defaults);
    options_ = std::move(options);

    const QColor color = EffectColors::color(Prefs::effectColor(services_.defaults));
    const double radius = spotlightRadius(services_.defaults);
    const bool spotlightOn = isOn(PresentationEffect::spotlight);
    for (PresentationSurface* surface : surfaces_()) {
        PointerEffectsView* effects = surface->effects();
        LiveSpotlightView* spotlight = surface->spotlight();
        if (!effects || !spotlight)
            continue;
        effects->setHighlight(color);
        spotlight->setRadius(radius);
        spotlight->setOn(spotlightOn);
        if (!spotlightOn)
            spotlight->update(QPointF(), false);
        if (!isOn(PresentationEffect::cursor))
            effects->hideSpotlight();
        if (!isOn(PresentationEffect::keyDisplay))
            effects->hideKeyPill();
    }
    applySources();
}

void PresentationEffectsCoordinator::adopt(PresentationSurface& surface) {
    PointerEffectsView* effects = surface.effects();
    LiveSpotlightView* spotlight = surface.spotlight();
    if (!effects || !spotlight)
        return;
    // Read afresh: a surface built before the first refresh still gets the stored look.
    effects->setHighlight(EffectColors::color(Prefs::effectColor(services_.defaults)));
    spotlight->setRadius(spotlightRadius(services_.defaults));
    spotlight->setOn(isOn(PresentationEffect::spotlight));
    if (!spotlight->isOn())
        spotlight->update(QPointF(), false);
}

void PresentationEffectsCoordinator::stop() {
    options_.clear();
    applySources();
    for (PresentationSurface* surface : surfaces_()) {
        if (PointerEffectsView* effects = surface->effects()) {
            effects->hideSpotlight();
            effects->hideKeyPill();
        }
        if (LiveSpotlightView* spotlight = surface->spotlight()) {
            spotlight->setOn(false);
            spotlight->update(QPointF(), false);
        }
    }
}

void PresentationEffectsCoordinator::hideFollowers() {
    for (PresentationSurface* surface : surfaces_()) {
        if (PointerEffectsView* effects = surface->effects())
            effects->hideSpotlight();
        if (LiveSpotlightView* spotlight = surface->spotlight())
            spotlight->update(QPointF(), false);
    }
}

void PresentationEffectsCoordinator::applySources() {
    const QPointer<PresentationEffectsCoordinator> self(this);

    // Following the pointer: polled, so it works the same over every program.
    const bool follows = isOn(PresentationEffect::cursor) || isOn(PresentationEffect::spotlight);
    if (follows && !isFollowing()) {
        followTimer_ = services_.scheduler.repeat(followTickSeconds, [self] {
            if (self)
                self->tickPointer();
        });
    } else if (!follows && followTimer_.isValid()) {
        followTimer_.cancel();
        followTimer_ = {};
        hideFollowers();
    }

    // Clicks: the desktop's through the global monitor, ours through the local one, which
    // lets them on to our windows.
    const bool ripples = isOn(PresentationEffect::ripple);
    if (ripples && !hasClickMonitors()) {
        constexpr quint64 mask = PointerEventMask::leftMouseDown | PointerEventMask::rightMouseDown;
        clickGlobalMonitor_ = services_.pointers.addGlobalMonitor(mask, [self](const PointerEvent& event) {
            if (self)
                self->handleClick(event);
        });
        clickLocalMonitor_ = services_.pointers.addLocalMonitor(mask, [self](const PointerEvent& event) {
            if (self)
                self->handleClick(event);
            return false;
        });
    } else if (!ripples) {
        clickGlobalMonitor_.reset();
        clickLocalMonitor_.reset();
    }

    // Keys: without the desktop's key events the display stays silent, and the next
    // refresh tries again.
    if (isOn(PresentationEffect::keyDisplay)) {
        if (!keyTap_) {
            auto tap = std::make_unique<KeyDisplayTap>(services_.keys, services_.secureInput);
            tap->onCombo = [self](const KeyDisplayTap::Combo& combo) {
                if (self)
                    self->handleCombo(combo.text, combo.isPlainChar, combo.inRun);
            };
            if (tap->start())
                keyTap_ = std::move(tap);
        }
    } else if (keyTap_) {
        keyTap_->stop();
        keyTap_.reset();
        for (PresentationSurface* surface : surfaces_())
            if (PointerEffectsView* effects = surface->effects())
                effects->hideKeyPill();
    }
}

PresentationSurface* PresentationEffectsCoordinator::surfaceContaining(const QPointF& point) const {
    for (PresentationSurface* surface : surfaces_()) {
        const QRectF frame = surface->frame().normalized();
        if (frame.isEmpty())
            continue;
        if (point.x() >= frame.left() && point.x() < frame.left() + frame.width() &&
            point.y() >= frame.top() && point.y() < frame.top() + frame.height())
            return surface;
    }
    return nullptr;
}

QPointF PresentationEffectsCoordinator::localPoint(const PresentationSurface& surface,
                                                   const QPointF& point) const {
    // The views are y-down over the panel: measured from its top-left corner in Qt's terms.
    const FocusableOverlayPanel* panel = surface.panel();
    if (!panel)
        return {};
    return services_.screens.toQt(point) - QPointF(panel->geometry().topLeft());
}

void PresentationEffectsCoordinator::tickPointer() {
    const QPointF pointer = services_.screens.pointerLocation();
    const PresentationSurface* hit = surfaceContaining(pointer);
    const bool cursorOn = isOn(PresentationEffect::cursor);
    for (PresentationSurface* surface : surfaces_()) {
        PointerEffectsView* effects = surface->effects();
        LiveSpotlightView* spotlight = surface->spotlight();
        if (!effects || !spotlight)
            continue;
        const bool visible = surface == hit;
        const QPointF local = visible ? localPoint(*surface, pointer) : QPointF();
        // Each view repaints only where its halo or hole was and now is.
        effects->updateSpotlight(local, visible && cursorOn);
        spotlight->update(local, visible);
    }
}

void PresentationEffectsCoordinator::handleClick(const PointerEvent& event) {
    // Both monitors may tell the same click.
    if (event.timestamp == lastClickTimestamp_)
        return;
    lastClickTimestamp_ = event.timestamp;
    // Where the pointer is now, as the halo shows it.
    const QPointF pointer = services_.screens.pointerLocation();
    if (PresentationSurface* surface = surfaceContaining(pointer))
        if (PointerEffectsView* effects = surface->effects())
            effects->ripple(localPoint(*surface, pointer));
}

void PresentationEffectsCoordinator::handleCombo(const QString& text, bool isPlainChar,
                                                 const QString& inRun) {
    const QList<PresentationSurface*> surfaces = surfaces_();
    PresentationSurface* target = surfaceContaining(services_.screens.pointerLocation());
    if (!target && !surfaces.isEmpty())
        target = surfaces.first();
    for (PresentationSurface* surface : surfaces)
        if (surface != target)
            if (PointerEffectsView* effects = surface->effects())
                effects->hideKeyPill();
    if (target)
        if (PointerEffectsView* effects = target->effects())
            effects->showKeyCombo(text, isPlainChar, inRun);
}
