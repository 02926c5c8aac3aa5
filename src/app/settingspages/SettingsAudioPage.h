#pragma once
// The audio section: jumps to the two audio shortcuts, then the save folder, capture
// card, microphone, quality, system audio and length limit of audio recordings.
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

class CaptureCardToggleRow;
class CaptureDevicePicker;
class SettingsGroup;
class SettingsPopUp;
class SettingsSwitch;
class ShortcutJumpRow;

class SettingsAudioPage : public SettingsPageScroll {
    Q_OBJECT
public:
    explicit SettingsAudioPage(const SettingsPageContext& context, QWidget* parent = nullptr);

    QList<ShortcutJumpRow*> shortcutRows() const { return shortcutRows_; }
    SettingsGroup* audioGroup() const { return audio_; }
    CaptureCardToggleRow* cardToggleRow() const { return card_; }
    CaptureDevicePicker* inputPicker() const { return input_; }
    SettingsPopUp* qualityPicker() const { return quality_; }
    SettingsSwitch* systemAudioSwitch() const { return systemAudio_; }
    SettingsPopUp* maxLengthPicker() const { return maxLength_; }

private:
    void refresh();

    SettingsPageContext context_;
    QList<ShortcutJumpRow*> shortcutRows_;
    QList<std::optional<GlobalHotkeyBinding>> shownKeys_;
    SettingsGroup* audio_;
    CaptureCardToggleRow* card_;
    CaptureDevicePicker* input_;
    SettingsPopUp* quality_;
    SettingsSwitch* systemAudio_;
    SettingsPopUp* maxLength_;
};
