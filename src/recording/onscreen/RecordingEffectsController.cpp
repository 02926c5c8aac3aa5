#include "recording/onscreen/RecordingEffectsController.h"

#include "liveeffects/EffectColor.h"
#include "liveeffects/KeyDisplayTap.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/GlobalPointerEvents.h"
#include "platform/PanelWindows.h"
#include "platform/PreferencesStore.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/BarMenuPlacement.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"

#include <QAction>
#include <QMenu>
#include <limits>

bool RecordingEffectsController::Options::operator[](Effect effect) const {
    return const_cast<Options&>(*this)[effect];
}

bool& RecordingEffectsController::Options::operator[](Effect effect) {
    switch (effect) {
    case Effect::spotlight:
        return spotlight;
    case Effect::ripple:
        return ripple;
    case Effect::keyDisplay:
        return keyDisplay;
    case Effect::dimSpotlight:
        return dimSpotlight;
    }
    return spotlight;
}

QList<RecordingEffectsController::Effect> RecordingEffectsController::allEffects() {
    return RecordingEffects::all();
}

int RecordingEffectsController::tag(Effect effect) {
    return static_cast<int>(allEffects().indexOf(effect));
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

QString RecordingEffectsController::symbol(Effect effect) {
    switch (effect) {
    case Effect::spotlight:
        return QStringLiteral("cursorarrow.rays");
    case Effect::ripple:
        return QStringLiteral("cursorarrow.click.2");
    case Effect::keyDisplay:
        return QStringLiteral("keyboard");
    case Effect::dimSpotlight:
        return QStringLiteral("flashlight.on.fill");
    }
    return {};
}

QString RecordingEffectsController::prefKey(Effect effect) {
    return RecordingEffects::prefKey(effect);
}

QList<RecordingEffectsController::Effect> RecordingEffectsController::offered() {
    return RecordingEffects::offered();
}

QList<RecordingEffectsController::Effect> RecordingEffectsController::running(RecordingCameraStage stage) {
    QList<Effect> effects = offered();
    if (stage == RecordingCameraStage::arming)
        effects.removeAll(Effect::keyDisplay);
    return effects;
}

QList<RecordingEffectsController::MenuEntry> RecordingEffectsController::menuEntries(const Options& options) {
    QList<MenuEntry> entries;
    for (Effect effect : offered())
        entries.append(MenuEntry{title(effect), options[effect], tag(effect)});
    return entries;
}

RecordingEffectsController::RecordingEffectsController(const Services& services, QObject* parent)
    : QObject(parent), services_(services) {}

RecordingEffectsController::~RecordingEffectsController() {
    // The window services may go right after the controller: the panel goes now.
    const QPointer<FocusableOverlayPanel> panel = overlay_;
    close();
    delete panel.data();
}

FocusableOverlayPanel* RecordingEffectsController::overlay() const {
    return overlay_;
}

PointerEffectsView* RecordingEffectsController::effectsView() const {
    return effectsView_;
}

LiveSpotlightView* RecordingEffectsController::spotlightView() const {
    return spotlightView_;
}

LiveBackdropView* RecordingEffectsController::backdropView() const {
    return backdropView_;
}

QMenu* RecordingEffectsController::openMenu() const {
    return menu_ && menu_->isVisible() ? menu_.data() : nullptr;
}

void RecordingEffectsController::prepare(const QRectF& regionRect, RecordingCameraStage stage) {
    if (overlay_)
        return;
    stage_ = stage;
    const QRect frame = services_.screens.toQt(regionRect).toAlignedRect();
    auto* panel = new FocusableOverlayPanel(frame, services_.windows, services_.focus);
    // Never the keyboard, never the pointer: the effects only paint.
    panel->setTakesFocus(false);
    panel->setIgnoresMouseEvents(true);
    panel->setLevel(stage == RecordingCameraStage::recording ? WindowLevels::recordingEffects
                                                             : WindowLevels::regionOverlayPreview);
    // From the bottom: the board, the wash with its hole, the effects.
    auto* backdrop = new LiveBackdropView();
    panel->addLayer(backdrop);
    auto* spotlight = new LiveSpotlightView();
    panel->addLayer(spotlight);
    auto* effects = new PointerEffectsView(services_.scheduler);
    panel->setContentView(effects);
    overlay_ = panel;
    backdropView_ = backdrop;
    spotlightView_ = spotlight;
    effectsView_ = effects;
    if (backdrop_ != LiveAnnotationBackdrop::none)
        backdrop->apply(backdrop_);
    panel->showInFront();
    const WId window = panel->winId();
    overlayWindowID_ = window <= std::numeric_limits<quint32>::max() ? std::optional<quint32>(quint32(window))
                                                                     : std::nullopt;

    options_ = {};
    for (Effect effect : running(stage))
        options_[effect] = services_.defaults.boolForKey(prefKey(effect));
    effects->setHighlight(EffectColors::color(EffectColors::current(services_.defaults)));
    applySources();
    if (onOptionsChange)
        onOptionsChange();
}

void RecordingEffectsController::applySources() {
    if (!overlay_)
        return;
    // Dimming.
    spotlightView_->setOn(options_.dimSpotlight);
    if (!options_.dimSpotlight)
        spotlightView_->update(QPointF(), false);

    // Following the pointer.
    const bool follows = options_.spotlight || options_.dimSpotlight;
    if (follows && !isFollowing()) {
        const QPointer<RecordingEffectsController> self(this);
        followTimer_ = services_.scheduler.repeat(followTickSeconds, [self] {
            if (self)
                self->followTick();
        });
    } else if (!follows && isFollowing()) {
        followTimer_.cancel();
        followTimer_ = {};
        effectsView_->hideSpotlight();
        spotlightView_->update(QPointF(), false);
    }
    if (follows && !options_.spotlight)
        effectsView_->hideSpotlight();

    // Clicks: the desktop's through the global monitor, ours through the local one.
    if (options_.ripple && !clickGlobalMonitor_ && !clickLocalMonitor_) {
        const QPointer<RecordingEffectsController> self(this);
        constexpr quint64 mask = PointerEventMask::leftMouseDown | PointerEventMask::rightMouseDown;
        clickGlobalMonitor_ = services_.pointer.addGlobalMonitor(mask, [self](const PointerEvent& event) {
            if (self)
                self->handleClick(event);
        });
        clickLocalMonitor_ = services_.pointer.addLocalMonitor(mask, [self](const PointerEvent& event) {
            if (self)
                self->handleClick(event);
            return false;
        });
    } else if (!options_.ripple) {
        clickGlobalMonitor_.reset();
        clickLocalMonitor_.reset();
    }

    // Keys.
    if (options_.keyDisplay) {
        if (!keyTap_ && !isPaused_) {
            auto tap = std::make_unique<KeyDisplayTap>(services_.keys, services_.secureInput);
            const QPointer<RecordingEffectsController> self(this);
            tap->onCombo = [self](const KeyDisplayTap::Combo& combo) {
                if (self && self->effectsView_)
                    self->effectsView_->showKeyCombo(combo.text, combo.isPlainChar, combo.inRun);
            };
            // Without the desktop's key events the key display stays silent.
            if (tap->start())
                keyTap_ = std::move(tap);
        }
    } else if (keyTap_) {
        keyTap_->stop();
        keyTap_.reset();
        effectsView_->hideKeyPill();
    }
}

QPointF RecordingEffectsController::overlayPoint(const QPointF& screenPoint) const {
    return services_.screens.toQt(screenPoint) - overlay_->geometry().topLeft();
}

void RecordingEffectsController::followTick() {
    if (!overlay_ || !effectsView_)
        return;
    const QPointF p = overlayPoint(services_.screens.pointerLocation());
    const bool inside = QRectF(effectsView_->rect()).contains(p);
    effectsView_->updateSpotlight(p, inside && options_.spotlight);
    if (options_.dimSpotlight) {
        spotlightView_->setRadius(PresentationPreferences::spotlightRadius(services_.defaults));
        spotlightView_->update(p, inside);
    }
}

void RecordingEffectsController::handleClick(const PointerEvent& event) {
    // The same click may be told by both monitors.
    if (event.timestamp == lastClickTimestamp_)
        return;
    lastClickTimestamp_ = event.timestamp;
    if (!overlay_ || !effectsView_)
        return;
    const QPointF p = overlayPoint(event.location);
    if (QRectF(effectsView_->rect()).contains(p))
        effectsView_->ripple(p);
}

void RecordingEffectsController::toggle(Effect effect) {
    if (!offered().contains(effect))
        return;
    options_[effect] = !options_[effect];
    services_.defaults.setBool(prefKey(effect), options_[effect]);
    applySources();
    if (onOptionsChange)
        onOptionsChange();
}

void RecordingEffectsController::toggleOption(int tag) {
    for (Effect effect : offered())
        if (RecordingEffectsController::tag(effect) == tag) {
            toggle(effect);
            return;
        }
}

void RecordingEffectsController::setPaused(bool paused) {
    if (paused == isPaused_)
        return;
    isPaused_ = paused;
    if (paused) {
        if (keyTap_) {
            keyTap_->stop();
            keyTap_.reset();
        }
        if (effectsView_)
            effectsView_->hideKeyPill();
    } else {
        applySources();
    }
}

QPointF RecordingEffectsController::menuOrigin(const QRectF& anchor, double menuHeight) const {
    const std::optional<ScreenDescription> screen = services_.screens.screenIntersecting(anchor);
    // Screen coordinates grow upwards: a rectangle's y is its bottom edge.
    const double floor = screen ? screen->visibleFrame.y() : 0;
    return BarMenuPlacement::origin(anchor, menuHeight, floor, 4);
}

void RecordingEffectsController::presentMenu(std::optional<QRectF> anchor) {
    if (menu_)
        menu_->close();
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<RecordingEffectsController> self(this);
    for (const MenuEntry& entry : menuEntries(options_)) {
        QAction* action = menu->addAction(entry.title);
        action->setCheckable(true);
        action->setChecked(entry.isOn);
        const int tag = entry.tag;
        connect(action, &QAction::triggered, this, [self, tag] {
            if (self)
                self->toggleOption(tag);
        });
    }
    menu_ = menu;
    QPointF origin = services_.screens.pointerLocation();
    if (anchor)
        origin = menuOrigin(*anchor, menu->sizeHint().height());
    menu->popup(services_.screens.toQt(origin).toPoint());
}

void RecordingEffectsController::setBackdrop(LiveAnnotationBackdrop backdrop) {
    backdrop_ = backdrop;
    if (backdropView_)
        backdropView_->apply(backdrop);
}

void RecordingEffectsController::cycleBackdrop() {
    setBackdrop(LiveAnnotationBackdrops::nextInCycle(backdrop_));
}

void RecordingEffectsController::follow(const QRectF& regionRect) {
    if (!overlay_)
        return;
    services_.windows.setGeometry(*overlay_, services_.screens.toQt(regionRect).toAlignedRect());
}

void RecordingEffectsController::close() {
    options_ = {};
    applySources();
    followTimer_.cancel();
    followTimer_ = {};
    clickGlobalMonitor_.reset();
    clickLocalMonitor_.reset();
    keyTap_.reset();
    if (menu_)
        menu_->close();
    if (overlay_) {
        FocusableOverlayPanel* panel = overlay_;
        panel->hideFromScreen();
        overlay_ = nullptr;
        effectsView_ = nullptr;
        backdropView_ = nullptr;
        spotlightView_ = nullptr;
        panel->deleteLater();
    }
    overlayWindowID_.reset();
}

void RecordingEffectsController::reloadSettings() {
    for (Effect effect : running(stage_))
        options_[effect] = services_.defaults.boolForKey(prefKey(effect));
    if (effectsView_)
        effectsView_->setHighlight(EffectColors::color(EffectColors::current(services_.defaults)));
    applySources();
}

void RecordingEffectsController::hideOverlay() {
    if (overlay_)
        overlay_->hideFromScreen();
}

void RecordingEffectsController::showOverlay() {
    if (overlay_)
        overlay_->showInFront();
}
