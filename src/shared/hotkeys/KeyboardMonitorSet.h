#pragma once
// The four key monitors of a feature that answers keys wherever the user types (drawing over
// a recording): modifier changes and key presses, each from the desktop and from our own
// windows. The desktop's raw events also report what is typed into our windows; while one
// of ours holds the keyboard they are left to the local monitors, and an event that still
// reaches both is handled once (same time stamp and key). Modifier events carry the server's Caps
// Lock. Global monitors cannot swallow: a key they handle still reaches the focused program.
#include "platform/KeyboardEvent.h"

#include <functional>
#include <memory>

class GlobalKeyboardEvents;
class KeyboardMonitorToken;

class KeyboardMonitorSet {
public:
    struct Handlers {
        std::function<void(const KeyboardEvent&)> flagsChanged;
        // True when the key was consumed; only our own windows' keys are then swallowed.
        std::function<bool(const KeyboardEvent&)> keyDown;
    };

    // Installs flags-global, flags-local, key-global and key-local, in this order. The global
    // pair is left out where the build or the window system offers no desktop key events.
    KeyboardMonitorSet(GlobalKeyboardEvents& events, Handlers handlers);
    // Removes flags-local, flags-global, key-local and key-global, in this order.
    ~KeyboardMonitorSet();
    KeyboardMonitorSet(const KeyboardMonitorSet&) = delete;
    KeyboardMonitorSet& operator=(const KeyboardMonitorSet&) = delete;

    bool hasGlobalMonitors() const;
    bool hasLocalMonitors() const;

    // Whether the desktop's keys can be heard at all (XInput 2 present).
    static bool isTrusted(const GlobalKeyboardEvents& events);
    // The modifiers held now, as the server has them (Caps Lock included).
    ModifierFlags currentModifierFlags() const;
    // Whether one of our windows holds the keyboard (the desktop's events then go unheard).
    static bool ownWindowHasFocus();

private:
    struct State;
    std::shared_ptr<State> state_;
    GlobalKeyboardEvents& events_;
    std::unique_ptr<KeyboardMonitorToken> flagsGlobal_;
    std::unique_ptr<KeyboardMonitorToken> flagsLocal_;
    std::unique_ptr<KeyboardMonitorToken> keyGlobal_;
    std::unique_ptr<KeyboardMonitorToken> keyLocal_;
};
