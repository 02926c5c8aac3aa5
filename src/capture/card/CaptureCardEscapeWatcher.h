#pragma once
// Lets Escape cancel a card's swipe, whichever program has the keyboard: a monitor of
// the program's own key events (which swallows the Escape) and a desktop-wide one. The
// event's time stamp makes one press cancel once even when both monitors see it.
#include "platform/KeyboardMonitorToken.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class CaptureCardEscapeWatcher {
public:
    static constexpr unsigned escapeKeyCode = 53;

    CaptureCardEscapeWatcher() = default;
    CaptureCardEscapeWatcher(const CaptureCardEscapeWatcher&) = delete;
    CaptureCardEscapeWatcher& operator=(const CaptureCardEscapeWatcher&) = delete;
    ~CaptureCardEscapeWatcher();

    // Installs the monitors unless they are installed already.
    void start(std::function<void()> onCancel);
    // Removes them and forgets the last Escape.
    void stop();
    bool isWatching() const { return local_ || global_; }

private:
    std::unique_ptr<KeyboardMonitorToken> local_;
    std::unique_ptr<KeyboardMonitorToken> global_;
    std::optional<double> lastHandled_;
    quint64 generation_ = 0;
    // Shared with the monitors' handlers, which must not outlive the watcher's state.
    std::shared_ptr<CaptureCardEscapeWatcher*> self_ = std::make_shared<CaptureCardEscapeWatcher*>(this);
};
