#pragma once

class QWindow;

// The dynamic property of a top-level QWindow, true for a window shown on every desktop
// (a floating panel that follows the user); the policy gives it that state when it is
// mapped, beside the taskbar exclusions.
inline constexpr char allDesktopsWindowProperty[] = "brenzaOnAllDesktops";

// How the program presents itself on the desktop. An accessory program lives in the
// tray and its hot keys: none of its windows has a taskbar or pager entry.
class ActivationPolicy {
public:
    virtual ~ActivationPolicy() = default;
    // From now on every top-level window the program shows stays out of the taskbar
    // and the pager. Call once the application object exists.
    virtual void stayOutOfTaskbar() = 0;
    virtual bool staysOutOfTaskbar() const = 0;
    // Raises a window that was just shown and makes it the active one, as the user's own
    // request (a tray item, a hot key): window managers that refuse a program's activation
    // of itself, for a window mapped again, let this one through.
    virtual void bringToFront(QWindow& window) = 0;
};
