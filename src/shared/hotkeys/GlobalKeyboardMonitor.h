#pragma once
#include "platform/GlobalKeyboardEvents.h"

#include <memory>

// The one gate to desktop-wide key monitors: only builds that allow global keyboard
// monitoring install them; elsewhere features work inside the program's own windows.
namespace GlobalKeyboardMonitor {
// Events of the types in the mask (KeyboardEventMask); none when the build or the
// window system offers no global monitoring. Destroying the token removes the monitor.
std::unique_ptr<KeyboardMonitorToken> install(quint64 mask, GlobalKeyboardEvents::Handler handler);
// The same on the given source of desktop key events.
std::unique_ptr<KeyboardMonitorToken> install(GlobalKeyboardEvents& events, quint64 mask,
                                              GlobalKeyboardEvents::Handler handler);
} // namespace GlobalKeyboardMonitor
