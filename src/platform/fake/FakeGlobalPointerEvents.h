#pragma once
#include "platform/GlobalPointerEvents.h"

#include <map>
#include <vector>

// Pointer events that tests send by hand, to the global or the local monitors.
class FakeGlobalPointerEvents final : public GlobalPointerEvents {
public:
    std::unique_ptr<PointerMonitorToken> addGlobalMonitor(quint64 mask, Handler handler) override {
        return add(global_, mask, [handler = std::move(handler)](const PointerEvent& event) {
            handler(event);
            return false;
        });
    }
    std::unique_ptr<PointerMonitorToken> addLocalMonitor(quint64 mask, LocalHandler handler) override {
        return add(local_, mask, std::move(handler));
    }

    // An event bound for another program's window.
    void sendGlobal(const PointerEvent& event) { send(global_, event); }
    // An event bound for one of the program's windows; true when a monitor swallowed it.
    bool sendLocal(const PointerEvent& event) { return send(local_, event); }

    std::size_t globalMonitorCount() const { return global_->size(); }
    std::size_t localMonitorCount() const { return local_->size(); }

private:
    using Monitors = std::map<quint64, std::pair<quint64, LocalHandler>>;

    std::unique_ptr<PointerMonitorToken> add(const std::shared_ptr<Monitors>& monitors, quint64 mask,
                                             LocalHandler handler) {
        const quint64 key = next_++;
        (*monitors)[key] = {mask, std::move(handler)};
        return std::make_unique<PointerMonitorToken>([weak = std::weak_ptr(monitors), key] {
            if (auto held = weak.lock())
                held->erase(key);
        });
    }

    static bool send(const std::shared_ptr<Monitors>& monitors, const PointerEvent& event) {
        std::vector<LocalHandler> handlers;
        for (const auto& [key, monitor] : *monitors)
            if (PointerEventMask::matches(monitor.first, event.type))
                handlers.push_back(monitor.second);
        for (const LocalHandler& handler : handlers)
            if (handler(event))
                return true;
        return false;
    }

    std::shared_ptr<Monitors> global_ = std::make_shared<Monitors>();
    std::shared_ptr<Monitors> local_ = std::make_shared<Monitors>();
    quint64 next_ = 1;
};
