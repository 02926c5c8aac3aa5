#include "capture/card/CaptureCardEscapeWatcher.h"

#include "shared/hotkeys/GlobalKeyboardMonitor.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"

CaptureCardEscapeWatcher::~CaptureCardEscapeWatcher() {
    *self_ = nullptr;
    stop();
}

void CaptureCardEscapeWatcher::start(std::function<void()> onCancel) {
    if (local_ || global_)
        return;
    std::weak_ptr<CaptureCardEscapeWatcher*> weak = self_;
    const quint64 generation = ++generation_;
    // Reports whether the event was acted on. A monitor removed while an event is being
    // delivered may still be called with it: it then does nothing.
    auto handle = [weak, generation, onCancel = std::move(onCancel)](const KeyboardEvent& event) {
        const auto self = weak.lock();
        if (!self || !*self || event.keyCode != escapeKeyCode)
            return false;
        CaptureCardEscapeWatcher& watcher = **self;
        if (watcher.generation_ != generation || !watcher.isWatching())
            return false;
        if (watcher.lastHandled_ && *watcher.lastHandled_ == event.timestamp)
            return false;
        watcher.lastHandled_ = event.timestamp;
        // The cancel may stop this watcher: keep the action alive while it runs.
        const auto cancel = onCancel;
        cancel();
        return true;
    };
    local_ = LocalKeyboardMonitor::install(
        KeyboardEventMask::keyDown, [handle](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
            if (handle(event))
                return std::nullopt;
            return event;
        });
    global_ = GlobalKeyboardMonitor::install(KeyboardEventMask::keyDown,
                                             [handle](const KeyboardEvent& event) { handle(event); });
}

void CaptureCardEscapeWatcher::stop() {
    local_.reset();
    global_.reset();
    lastHandled_.reset();
}
