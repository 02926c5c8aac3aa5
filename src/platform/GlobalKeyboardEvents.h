#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"

#include <QString>
#include <functional>
#include <memory>

// Key events of the whole desktop, whichever program has the keyboard. Main thread
// only; handlers run on the main thread.
class GlobalKeyboardEvents {
public:
    using Handler = std::function<void(const KeyboardEvent&)>;
    virtual ~GlobalKeyboardEvents() = default;
    // Events of the types in the mask (KeyboardEventMask); none where the window
    // system offers no global events.
    virtual std::unique_ptr<KeyboardMonitorToken> addMonitor(quint64 mask, Handler handler) = 0;
    virtual QString unavailableReason() const { return {}; }
    // The modifiers the window system holds now, Caps Lock included; none where it cannot tell.
    virtual ModifierFlags currentModifierFlags() const { return {}; }
};
