#pragma once
// Hot keys and desktop key events on Qt's own X connection, or backends that offer
// nothing and say why when Qt does not run on X11.
#include <QString>
#include <memory>
#include <optional>

class GlobalKeyboardEvents;
class HotkeyRegistrar;

namespace X11KeyboardBackends {
// Why there is no X connection to use; none when there is one.
std::optional<QString> unavailableReason();
// Key grabs on the X connection; the unavailable registrar when there is none.
std::unique_ptr<HotkeyRegistrar> hotkeyRegistrar();
// XInput 2 raw key events; the unavailable source when there is no X connection.
std::unique_ptr<GlobalKeyboardEvents> globalKeyboardEvents();
} // namespace X11KeyboardBackends
