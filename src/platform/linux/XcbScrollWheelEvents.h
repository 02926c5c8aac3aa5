#pragma once
#include "platform/ScrollWheelEvents.h"
#include "platform/linux/XcbDisplayLayout.h"

#include <QMutex>
#include <xcb/xcb.h>

// Wheel clicks as buttons 4 (up) and 5 (down): through XTEST for the input system, or
// sent as core button events to one process's window. Pointer warps with the core
// protocol. One X connection of its own.
class XcbScrollWheelEvents final : public ScrollWheelEvents {
public:
    XcbScrollWheelEvents();
    ~XcbScrollWheelEvents() override;

    QString unavailableReason() const override { return reason_; }
    void warpPointer(const QPointF& point) override;
    void postLines(int lines, const QPointF& at, std::optional<qint64> pid) override;

private:
    QPoint toPixels(const QPointF& point) const;
    // The process's top-level window at the root pixel, then its innermost child there.
    std::optional<xcb_window_t> windowOfProcessAt(qint64 pid, const QPoint& pixel);
    std::optional<qint64> pidOf(xcb_window_t window);
    void sendButton(xcb_window_t window, const QPoint& pixel, quint8 button);

    XcbDisplayLayout layout_;
    QString reason_;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    QMutex mutex_;
};
