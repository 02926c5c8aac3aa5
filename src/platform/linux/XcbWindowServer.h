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

private:
    xcb_atom_t atom(const char* name);
    // The root's child that holds the window (its frame), and the window's offset in it.
    std::optional<std::pair<xcb_window_t, QPoint>> topLevelOf(xcb_window_t window);

    XcbDisplayLayout layout_;
    bool composite_ = false;
    bool damage_ = false;
    QMutex atomsMutex_;
    QHash<QByteArray, xcb_atom_t> atoms_;
};
