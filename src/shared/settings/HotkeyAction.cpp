#include "shared/settings/HotkeyAction.h"

#include "shared/settings/AppSettings.h"

quint32 hotKeyID(HotkeyAction action) {
    return static_cast<quint32>(action) + 1;
}

std::optional<GlobalHotkeyBinding> binding(HotkeyAction action, const AppSettings& settings) {
    switch (action) {
    case HotkeyAction::screenshot:
        return settings.screenshotHotkey;
    case HotkeyAction::captureText:
        return settings.captureTextHotkey;
    case HotkeyAction::recording:
        return settings.recordingHotkey;
    case HotkeyAction::scrollCapture:
        return settings.scrollCaptureHotkey;
    case HotkeyAction::delayedScreenshot:
        return settings.delayedScreenshotHotkey;
    case HotkeyAction::audioRecording:
        return settings.audioRecordingHotkey;
    case HotkeyAction::audioRecordingPause:
        return settings.audioRecordingPauseHotkey;
    case HotkeyAction::recordingPause:
        return settings.recordingPauseHotkey;
    case HotkeyAction::presentation:
        return settings.presentationHotkey;
    case HotkeyAction::presentationAnnotate:
        return settings.presentationAnnotateHotkey;
    case HotkeyAction::translateRegion:
        return settings.translateRegionHotkey;
    }
    return std::nullopt;
}
