#pragma once
#include "platform/ActivationPolicy.h"

#include <QObject>

class QWindow;

// Keeps the program's windows out of the taskbar and pager through the EWMH
// _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER states, set on every
// top-level window as it is shown. Does nothing without an X11 connection.
class X11ActivationPolicy final : public QObject, public ActivationPolicy {
    Q_OBJECT
public:
    void stayOutOfTaskbar() override;
    bool staysOutOfTaskbar() const override { return accessory_; }
    // Sends _NET_ACTIVE_WINDOW as a pager would (source indication 2) with the X server's
    // current time, after the window's mapping, and raises it.
    void bringToFront(QWindow& window) override;

    // Marks one window; a mapped window asks the window manager, an unmapped one
    // carries the states into its next mapping.
    static void keepOutOfTaskbar(QWindow& window);
    // Asks the window manager for the same states on a window it already manages (or is
    // about to: a request after the map request reaches it once it manages the window).
    static void askManagerToKeepOutOfTaskbar(QWindow& window);
    // The same for staying above ordinary windows: a window shown again at once after a
    // hide may lose the state the toolkit wrote, as the manager forgets a withdrawn window.
    static void askManagerToKeepAbove(QWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool accessory_ = false;
};
