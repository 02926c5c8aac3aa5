#pragma once
// Keyboard and pointer for one of our full-screen windows that no window manager looks
// after (override-redirect windows get no focus from it): the window gets input focus
// and the grabs itself while it is up, and focus goes back where it was afterwards.
// Main thread.
#include <QString>
#include <optional>

class WindowFocusGrab {
public:
    enum class Result {
        granted,
        // Another program holds a grab (an open menu); worth trying again shortly.
        alreadyGrabbed,
        // The window cannot hold the grabs (not shown, input frozen by another client).
        failed,
    };

    virtual ~WindowFocusGrab() = default;

    // Why no grab is made here; empty when grabs work.
    virtual QString unavailableReason() const = 0;
    bool isAvailable() const { return unavailableReason().isEmpty(); }

    // Gives the window (a native window number) input focus and grabs keyboard and
    // pointer for it; our other windows still receive their own events. The first take
    // remembers the window that had focus; a later take moves focus and grabs.
    virtual Result take(quint32 window) = 0;
    // Releases the grabs and gives focus back to the window that had it before the first
    // take, when that window is still shown, else to the pointer's window (PointerRoot).
    // Does nothing when nothing is held.
    virtual void release() = 0;
    // The window holding focus and grabs; none when nothing is held.
    virtual std::optional<quint32> holder() const = 0;
};
