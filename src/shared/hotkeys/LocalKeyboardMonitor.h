#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"

#include <functional>
#include <memory>
#include <optional>

// Key events sent to the program's own windows, seen before the window handles them.
// Main thread only.
namespace LocalKeyboardMonitor {
// Returns the event to let it go on, or none to swallow it.
using Handler = std::function<std::optional<KeyboardEvent>(const KeyboardEvent&)>;

struct Options {
    // Key-downs reach the monitor even where a window shortcut would take them.
    bool beforeShortcuts = false;
};

// Events of the types in the mask (KeyboardEventMask), to the monitors in the order
// they were installed; none without an application. Destroying the token removes it.
std::unique_ptr<KeyboardMonitorToken> install(quint64 mask, Handler handler, Options options = {});
} // namespace LocalKeyboardMonitor
