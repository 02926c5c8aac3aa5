#pragma once
#include "platform/PointerEvent.h"

#include <QString>
#include <functional>
#include <memory>

// Pointer movement and the wheel, wherever the pointer is. Global monitors see the events
// that other programs' windows receive (also through a window of ours that lets the pointer
// through); local monitors see those of the program's own windows before the windows
// handle them, and may swallow them. Between them every event is seen once. Main thread
// only; handlers run on the main thread.
class GlobalPointerEvents {
public:
    using Handler = std::function<void(const PointerEvent&)>;
    // Returns true to swallow the event.
    using LocalHandler = std::function<bool(const PointerEvent&)>;

    virtual ~GlobalPointerEvents() = default;
    // Events of the types in the mask (PointerEventMask); none where the window system
    // offers no global events.
    virtual std::unique_ptr<PointerMonitorToken> addGlobalMonitor(quint64 mask, Handler handler) = 0;
    // Events of the types in the mask, to the local monitors in the order they were added
    // until one swallows the event; none without an application.
    virtual std::unique_ptr<PointerMonitorToken> addLocalMonitor(quint64 mask, LocalHandler handler) = 0;
    virtual QString unavailableReason() const { return {}; }
};
