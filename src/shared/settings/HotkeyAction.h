#pragma once
#include "platform/RawEnum.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"

#include <QHash>
#include <array>
#include <optional>

struct AppSettings;

// The global shortcut actions of the capture product. Raw values are the case names.
enum class HotkeyAction {
    screenshot,
    captureText,
    recording,
    scrollCapture,
    delayedScreenshot,
    audioRecording,
    audioRecordingPause,
    recordingPause,
    presentation,
    presentationAnnotate,
    translateRegion,
};
constexpr std::array<std::pair<HotkeyAction, const char*>, 11> rawValueTable(HotkeyAction) {
    return {{{HotkeyAction::screenshot, "screenshot"},
             {HotkeyAction::captureText, "captureText"},
             {HotkeyAction::recording, "recording"},
             {HotkeyAction::scrollCapture, "scrollCapture"},
             {HotkeyAction::delayedScreenshot, "delayedScreenshot"},
             {HotkeyAction::audioRecording, "audioRecording"},
             {HotkeyAction::audioRecordingPause, "audioRecordingPause"},
             {HotkeyAction::recordingPause, "recordingPause"},
             {HotkeyAction::presentation, "presentation"},
             {HotkeyAction::presentationAnnotate, "presentationAnnotate"},
             {HotkeyAction::translateRegion, "translateRegion"}}};
}

inline size_t qHash(HotkeyAction action, size_t seed = 0) {
    return qHash(toRawValue(action), seed);
}

// The hot-key identifier of the action: its position plus one.
quint32 hotKeyID(HotkeyAction action);
// The action's binding in the settings; none when it has no shortcut.
std::optional<GlobalHotkeyBinding> binding(HotkeyAction action, const AppSettings& settings);
