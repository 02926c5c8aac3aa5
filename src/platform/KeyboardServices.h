#pragma once
#include <memory>

class GlobalKeyboardEvents;
class HotkeyRegistrar;

// Backends of hot keys and desktop key events, chosen like those of Platform.h:
// on first use the X11 backend when Qt runs on X11, otherwise one that offers
// nothing and says why. Main thread only.
namespace Platform {
HotkeyRegistrar& hotkeyRegistrar();
void setHotkeyRegistrar(std::unique_ptr<HotkeyRegistrar> registrar);

GlobalKeyboardEvents& globalKeyboardEvents();
void setGlobalKeyboardEvents(std::unique_ptr<GlobalKeyboardEvents> events);
} // namespace Platform
