#include "shared/hotkeys/HotkeyCaptureMonitor.h"

#include "platform/KeyTable.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"
#include "shared/localization/Localization.h"

namespace {
constexpr quint32 escapeKeyCode = 53;
}

void HotkeyCaptureMonitor::sync(bool isRecording) {
    if (isRecording) {
        if (monitor_)
            return;
        monitor_ = LocalKeyboardMonitor::install(KeyboardEventMask::keyDown | KeyboardEventMask::flagsChanged,
                                                 [this](const KeyboardEvent& event) { return handle(event); },
                                                 {.beforeShortcuts = true});
    } else {
        removeMonitor();
        bindings_.setPreview(std::nullopt);
    }
}

std::optional<KeyboardEvent> HotkeyCaptureMonitor::handle(const KeyboardEvent& event) {
    if (!bindings_.isRecording())
        return event;
    if (event.type == KeyboardEvent::Type::flagsChanged) {
        bindings_.setPreview(modifierString(event.modifierFlags));
        return std::nullopt;
    }
    if (event.type != KeyboardEvent::Type::keyDown)
        return event;
    // Escape cancels, with or without modifiers; it never becomes a shortcut.
    if (event.keyCode == escapeKeyCode) {
        stopRecording();
        return std::nullopt;
    }
    if (const std::optional<GlobalHotkeyBinding> binding = GlobalHotkeyBinding::fromEvent(event)) {
        bindings_.setBinding(binding);
        stopRecording();
    } else {
        bindings_.setErrorMessage(L(QStringLiteral("hotkey.needModifier")));
    }
    return std::nullopt;
}

void HotkeyCaptureMonitor::stopRecording() {
    bindings_.setRecording(false);
    bindings_.setPreview(std::nullopt);
    bindings_.setErrorMessage(std::nullopt);
}

std::optional<QString> HotkeyCaptureMonitor::modifierString(ModifierFlags flags) {
    if (flags.heldModifiers().isEmpty())
        return std::nullopt;
    return KeyTable::shortcutLabel(flags);
}
