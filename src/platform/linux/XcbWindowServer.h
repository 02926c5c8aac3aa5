#pragma once
#include "platform/WindowServer.h"
#include "platform/linux/XcbDisplayLayout.h"

#include <QHash>
#include <QMutex>

// The window list from the window manager's client list and the root's children,
// single windows through the Composite extension, repaints through Damage.
class XcbWindowServer final : public WindowServer {
public:
    XcbWindowServer();

    QString unavailableReason() const override;
    QList<WindowListEntry> windowList() override;
    QImage windowImage(quint32 windowNumber) override;
    QImage clientWindowImage(quint32 windowNumber) override;
    void waitForRepaint(double timeoutSeconds) override;
    // Watches the repaint from a thread and a connection of its own.
    void whenRepainted(double timeoutSeconds, std::function<void()> done) override;

private:
    xcb_atom_t atom(const char* name);
    // The root's child that holds the window (its frame), and the window's offset in it.
    // The process of a window that names none itself (many override-redirect windows):
    // its client leader's, else, for a client on this machine, the one the X server knows
    // for the window's connection. None when neither tells.
    std::optional<qint64> ownerWithoutPID(xcb_window_t window);

    XcbDisplayLayout layout_;
    bool composite_ = false;
    bool damage_ = false;
    // The X-Resource extension with client ids (1.2).
    bool resources_ = false;
    QMutex atomsMutex_;
    QHash<QByteArray, xcb_atom_t> atoms_;
};
