#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"
#include "shared/hotkeys/DoubleTapModifier.h"

#include <functional>
#include <memory>

// Calls a handler when one modifier key is pressed twice on its own within 0.3 s,
// in the program's windows and, through the global gate, everywhere else.
class DoubleTapMonitor {
public:
    static constexpr double interval = 0.3;

    // None for off, and in builds without global keyboard monitoring.
    static std::unique_ptr<DoubleTapMonitor> create(DoubleTapModifier modifier,
                                                    std::function<void()> handler);
    ~DoubleTapMonitor() { stop(); }
    DoubleTapMonitor(const DoubleTapMonitor&) = delete;
    DoubleTapMonitor& operator=(const DoubleTapMonitor&) = delete;

    // Removes every monitor; a second call does nothing.
    void stop();

    void handleFlagsChanged(const KeyboardEvent& event);
    void handleKeyDown() { lastTapTime_ = 0; }

    ModifierFlags target() const { return target_; }
    double lastTapTime() const { return lastTapTime_; }
    double lastHandledEventTime() const { return lastHandledEventTime_; }
    bool hasFlagsLocalMonitor() const { return flagsLocalMonitor_ != nullptr; }
    bool hasFlagsGlobalMonitor() const { return flagsGlobalMonitor_ != nullptr; }
    bool hasKeyLocalMonitor() const { return keyLocalMonitor_ != nullptr; }
    bool hasKeyGlobalMonitor() const { return keyGlobalMonitor_ != nullptr; }

private:
    DoubleTapMonitor(ModifierFlags target, std::function<void()> handler)
        : target_(target), handler_(std::move(handler)) {}
    void installMonitors();

    ModifierFlags target_;
    std::function<void()> handler_;
    std::unique_ptr<KeyboardMonitorToken> flagsLocalMonitor_;
    std::unique_ptr<KeyboardMonitorToken> flagsGlobalMonitor_;
    std::unique_ptr<KeyboardMonitorToken> keyLocalMonitor_;
    std::unique_ptr<KeyboardMonitorToken> keyGlobalMonitor_;
    double lastTapTime_ = 0;
    double lastHandledEventTime_ = -1.0;
};
