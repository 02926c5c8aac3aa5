#include "shared/hotkeys/KeyboardMonitorSet.h"

#include "platform/GlobalKeyboardEvents.h"
#include "shared/hotkeys/GlobalKeyboardMonitor.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"

#include <QGuiApplication>
#include <optional>

struct KeyboardMonitorSet::State {
    // One event as both sources tell it: the server's time stamp (milliseconds) and the key;
    // for a modifier, also what is held after it: its press and release can share a
    // millisecond (synthetic input does).
    struct Seen {
        double timestamp = -1;
        quint32 keyCode = 0;
        std::optional<ModifierFlags> held;
        static Seen of(const KeyboardEvent& event) {
            Seen seen{event.timestamp, event.keyCode, std::nullopt};
            if (event.type == KeyboardEvent::Type::flagsChanged)
                seen.held = event.modifierFlags.heldModifiers();
            return seen;
        }
        bool matches(const KeyboardEvent& event) const {
            const Seen other = of(event);
            return other.timestamp == timestamp && other.keyCode == keyCode && other.held == held;
        }
    };
    Handlers handlers;
    Seen lastFlags;
    Seen lastKey;
    bool alive = true;
};

KeyboardMonitorSet::KeyboardMonitorSet(GlobalKeyboardEvents& events, Handlers handlers)
    : state_(std::make_shared<State>()), events_(events) {
    state_->handlers = std::move(handlers);
    const std::weak_ptr<State> weak = state_;
    GlobalKeyboardEvents* source = &events;

    // Each modifier event once, whichever monitor tells it first.
    auto flags = [weak](const KeyboardEvent& event) {
        const auto state = weak.lock();
        if (!state || !state->alive || state->lastFlags.matches(event))
            return;
        state->lastFlags = State::Seen::of(event);
        if (state->handlers.flagsChanged)
            state->handlers.flagsChanged(event);
    };
    auto key = [weak](const KeyboardEvent& event) {
        const auto state = weak.lock();
        if (!state || !state->alive || state->lastKey.matches(event))
            return false;
        state->lastKey = State::Seen::of(event);
        return state->handlers.keyDown && state->handlers.keyDown(event);
    };

    flagsGlobal_ = GlobalKeyboardMonitor::install(events, KeyboardEventMask::flagsChanged,
                                                  [flags](const KeyboardEvent& event) {
                                                      if (!ownWindowHasFocus())
                                                          flags(event);
                                                  });
    flagsLocal_ = LocalKeyboardMonitor::install(
        KeyboardEventMask::flagsChanged,
        [flags, source](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
            // The toolkit's events know nothing of Caps Lock: the server does.
            KeyboardEvent withLock = event;
            if (source->currentModifierFlags().contains(ModifierFlags::capsLock()))
                withLock.modifierFlags |= ModifierFlags::capsLock();
            flags(withLock);
            return event;
        });
    keyGlobal_ =
        GlobalKeyboardMonitor::install(events, KeyboardEventMask::keyDown, [key](const KeyboardEvent& event) {
            // Cannot be swallowed: the focused program gets the key as well.
            if (!ownWindowHasFocus())
                key(event);
        });
    keyLocal_ = LocalKeyboardMonitor::install(
        KeyboardEventMask::keyDown, [key](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
            if (key(event))
                return std::nullopt;
            return event;
        });
}

KeyboardMonitorSet::~KeyboardMonitorSet() {
    state_->alive = false;
    flagsLocal_.reset();
    flagsGlobal_.reset();
    keyLocal_.reset();
    keyGlobal_.reset();
}

bool KeyboardMonitorSet::hasGlobalMonitors() const {
    return flagsGlobal_ && keyGlobal_;
}

bool KeyboardMonitorSet::hasLocalMonitors() const {
    return flagsLocal_ && keyLocal_;
}

bool KeyboardMonitorSet::isTrusted(const GlobalKeyboardEvents& events) {
    return events.unavailableReason().isEmpty();
}

ModifierFlags KeyboardMonitorSet::currentModifierFlags() const {
    return events_.currentModifierFlags();
}

bool KeyboardMonitorSet::ownWindowHasFocus() {
    return QGuiApplication::focusWindow() != nullptr;
}
