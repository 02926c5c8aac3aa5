#include "shared/hotkeys/DoubleTapMonitor.h"

#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalKeyboardMonitor.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"

std::unique_ptr<DoubleTapMonitor> DoubleTapMonitor::create(DoubleTapModifier modifier,
                                                           std::function<void()> handler) {
    const std::optional<ModifierFlags> flag = eventFlag(modifier);
    if (!flag || !BuildTarget::current().globalKeyboardMonitoringEnabled())
        return nullptr;
    std::unique_ptr<DoubleTapMonitor> monitor(new DoubleTapMonitor(*flag, std::move(handler)));
    monitor->installMonitors();
    return monitor;
}

// The tokens belong to this object and go with it, so the callbacks never outlive it.
void DoubleTapMonitor::installMonitors() {
    flagsGlobalMonitor_ = GlobalKeyboardMonitor::install(
        KeyboardEventMask::flagsChanged, [this](const KeyboardEvent& e) { handleFlagsChanged(e); });
    flagsLocalMonitor_ = LocalKeyboardMonitor::install(
        KeyboardEventMask::flagsChanged, [this](const KeyboardEvent& e) -> std::optional<KeyboardEvent> {
            handleFlagsChanged(e);
            return e;
        });
    keyGlobalMonitor_ = GlobalKeyboardMonitor::install(KeyboardEventMask::keyDown,
                                                       [this](const KeyboardEvent&) { handleKeyDown(); });
    keyLocalMonitor_ = LocalKeyboardMonitor::install(
        KeyboardEventMask::keyDown, [this](const KeyboardEvent& e) -> std::optional<KeyboardEvent> {
            handleKeyDown();
            return e;
        });
}

void DoubleTapMonitor::stop() {
    flagsLocalMonitor_.reset();
    flagsGlobalMonitor_.reset();
    keyLocalMonitor_.reset();
    keyGlobalMonitor_.reset();
}

void DoubleTapMonitor::handleFlagsChanged(const KeyboardEvent& event) {
    // The same event reaches the local and the global monitor: examine it once.
    if (event.timestamp == lastHandledEventTime_)
        return;
    lastHandledEventTime_ = event.timestamp;
    const ModifierFlags held = event.modifierFlags.heldModifiers();
    if (held == target_) {
        if (lastTapTime_ > 0 && event.timestamp - lastTapTime_ <= interval) {
            lastTapTime_ = 0;
            if (handler_)
                handler_();
        } else {
            lastTapTime_ = event.timestamp;
        }
    } else if (!held.isEmpty()) {
        lastTapTime_ = 0;
    }
}
