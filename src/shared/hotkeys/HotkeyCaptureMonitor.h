#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Reads the keyboard for a recording shortcut pill: a local monitor of key-downs and
// modifier changes, installed only while the pill records.
class HotkeyCaptureMonitor {
public:
    // The pill's state, reached through these accessors.
    struct Bindings {
        std::function<bool()> isRecording;
        std::function<void(bool)> setRecording;
        std::function<void(std::optional<GlobalHotkeyBinding>)> setBinding;
        std::function<void(std::optional<QString>)> setPreview;
        std::function<void(std::optional<QString>)> setErrorMessage;
    };

    explicit HotkeyCaptureMonitor(Bindings bindings) : bindings_(std::move(bindings)) {}
    ~HotkeyCaptureMonitor() { removeMonitor(); }

    // Installs the monitor while recording; removes it and the preview otherwise.
    void sync(bool isRecording);
    void removeMonitor() { monitor_.reset(); }
    bool hasMonitor() const { return monitor_ != nullptr; }

    // The monitor's callback: none swallows the event.
    std::optional<KeyboardEvent> handle(const KeyboardEvent& event);

    // The held modifiers as "Ctrl+Alt+Shift+Super" (in that order); none when none is held.
    static std::optional<QString> modifierString(ModifierFlags flags);

private:
    void stopRecording();

    Bindings bindings_;
    std::unique_ptr<KeyboardMonitorToken> monitor_;
};
