#pragma once
#include "platform/GlobalKeyboardEvents.h"

#include <map>
#include <vector>

// Desktop key events that tests send by hand.
class FakeGlobalKeyboardEvents final : public GlobalKeyboardEvents {
public:
    std::unique_ptr<KeyboardMonitorToken> addMonitor(quint64 mask, Handler handler) override {
        const quint64 key = next_++;
        (*monitors_)[key] = {mask, std::move(handler)};
        return std::make_unique<KeyboardMonitorToken>([weak = std::weak_ptr(monitors_), key] {
            if (auto monitors = weak.lock())
                monitors->erase(key);
        });
    }

    void send(const KeyboardEvent& event) {
        std::vector<Handler> handlers;
        for (const auto& [key, monitor] : *monitors_)
            if (KeyboardEventMask::matches(monitor.first, event.type))
                handlers.push_back(monitor.second);
        for (const Handler& handler : handlers)
            handler(event);
    }

    std::size_t monitorCount() const { return monitors_->size(); }
    ModifierFlags currentModifierFlags() const override { return heldNow; }
    // What currentModifierFlags answers.
    ModifierFlags heldNow;

private:
    using Monitors = std::map<quint64, std::pair<quint64, Handler>>;
    std::shared_ptr<Monitors> monitors_ = std::make_shared<Monitors>();
    quint64 next_ = 1;
};
