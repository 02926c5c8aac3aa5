#pragma once
// The pointer and key effects of presentation mode on every surface: the cursor halo and the
// spotlight follow the pointer 60 times a second, a ring grows at each click and the keys
// just pressed show in a pill. The coordinator owns the sources (follow timer, click
// monitors, key tap), routes each event to the surface under the pointer and lets the
// surfaces' views draw. It keeps what the stored switches say, re-read at each refresh.
#include "platform/PointerEvent.h"
#include "platform/Scheduler.h"
#include "shared/presentation/PresentationEffect.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class GlobalKeyboardEvents;
class GlobalPointerEvents;
class PreferencesStore;
class PresentationSurface;
class KeyDisplayTap;
class Screens;
class SecureInputFocus;

class PresentationEffectsCoordinator final : public QObject {
public:
    // What the coordinator works with; each outlives it.
    struct Services {
        PreferencesStore& defaults;
        Screens& screens;
        Scheduler& scheduler;
        GlobalPointerEvents& pointers;
        GlobalKeyboardEvents& keys;
        SecureInputFocus& secureInput;
    };
    // The live surfaces in display order; empty once their owner is gone.
    using SurfaceProvider = std::function<QList<PresentationSurface*>()>;

    // One check item of the effects menu.
    struct MenuEntry {
        QString title;
        bool isOn = false;
        int tag = 0;
        // The digit that switches it, without modifiers.
        QString key;
        bool operator==(const MenuEntry&) const = default;
    };

    static constexpr double followTickSeconds = 1.0 / 60.0;

    PresentationEffectsCoordinator(const Services& services, SurfaceProvider surfaces);
    ~PresentationEffectsCoordinator() override;

    // Re-reads the switches, the colour and the radius, applies them to every surface and
    // installs or removes the sources to match.
    void refresh();
    // A new surface takes the stored colour, radius and spotlight switch; the sources stay.
    void adopt(PresentationSurface& surface);
    // Every effect off, every source gone, every surface cleared.
    void stop();

    // Which offered effects are on, as last read; a missing effect is off.
    const std::map<PresentationEffect, bool>& options() const { return options_; }
    bool isOn(PresentationEffect effect) const;
    bool anyOn() const;

    // One entry per offered effect, in order, checked as the predicate says.
    static QList<MenuEntry> menuEntries(const std::function<bool(PresentationEffect)>& isOn);
    // The stored spotlight radius, kept to what the spotlight can show.
    static double spotlightRadius(PreferencesStore& defaults);

    // What runs now, for the owner and tests.
    bool isFollowing() const { return followTimer_.isValid() && !followTimer_.isCancelled(); }
    bool hasClickMonitors() const { return clickGlobalMonitor_ || clickLocalMonitor_; }
    KeyDisplayTap* keyTap() const { return keyTap_.get(); }
    // One step of the follow timer: halo and hole to the pointer on its surface, hidden on
    // every other.
    void tickPointer();

private:
    void applySources();
    // The first surface whose frame holds the point (global screen coordinates; the bottom
    // and left edges count as inside, the top and right ones do not).
    PresentationSurface* surfaceContaining(const QPointF& point) const;
    // A global point in the surface's own view coordinates (y down).
    QPointF localPoint(const PresentationSurface& surface, const QPointF& point) const;
    void handleClick(const PointerEvent& event);
    void handleCombo(const QString& text, bool isPlainChar, const QString& inRun);
    void hideFollowers();

    Services services_;
    SurfaceProvider surfaces_;
    std::map<PresentationEffect, bool> options_;
    ScheduledWork followTimer_;
    std::unique_ptr<PointerMonitorToken> clickGlobalMonitor_;
    std::unique_ptr<PointerMonitorToken> clickLocalMonitor_;
    double lastClickTimestamp_ = -1;
    std::unique_ptr<KeyDisplayTap> keyTap_;
};
