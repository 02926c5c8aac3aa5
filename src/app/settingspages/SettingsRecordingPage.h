#pragma once
// The recording section: the screen-reading banner, the jump to the recording shortcut,
// the output, behaviour and overlay rows of a recording, and the camera bubble. The
// default format, the effect switches, the effect colour and the spotlight radius are
// kept in the preferences store outside the settings value; their controls read the
// store each time the page shows and write it at once.
#include "app/settingspages/RecordingCameraEnableSwitch.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

#include <functional>

class CaptureCardToggleRow;
class CaptureDevicePicker;
class EffectColorSwatches;
class LiveSpotlightRadiusSlider;
class SettingsCheckbox;
class SettingsGroup;
class SettingsPermissionBanner;
class SettingsPopUp;
class SettingsRow;
class SettingsSegmentedPicker;
class SettingsSwitch;
class ShortcutJumpRow;

class SettingsRecordingPage : public SettingsPageScroll {
    Q_OBJECT
public:
    // What the page asks of the outside; each has the system's answer by default.
    struct Services {
        // Whether the screen can be read (on a worker).
        std::function<bool()> screenCheck;
        // Whether a camera opens, after the camera switch was turned on.
        RecordingCameraEnableSwitch::Check cameraCheck;
        // After the spotlight radius was stored: a running presentation follows it.
        std::function<void()> spotlightRadiusStored;
    };

    explicit SettingsRecordingPage(const SettingsPageContext& context, Services services = {},
                                   QWidget* parent = nullptr);

    SettingsPermissionBanner* banner() const { return banner_; }
    ShortcutJumpRow* shortcutRow() const { return shortcut_; }
    SettingsGroup* recordingGroup() const { return recording_; }
    SettingsGroup* cameraGroup() const { return camera_; }

    CaptureCardToggleRow* cardToggleRow() const { return card_; }
    SettingsSegmentedPicker* formatPicker() const { return format_; }
    SettingsPopUp* fpsPicker() const { return fps_; }
    SettingsPopUp* gifFPSPicker() const { return gifFPS_; }
    SettingsSegmentedPicker* scalePicker() const { return scale_; }
    SettingsSwitch* cursorSwitch() const { return cursor_; }
    SettingsPopUp* countdownPicker() const { return countdown_; }
    SettingsSwitch* systemAudioSwitch() const { return systemAudio_; }
    SettingsSwitch* micSwitch() const { return mic_; }
    const QList<SettingsCheckbox*>& effectToggles() const { return effects_; }
    EffectColorSwatches* colorSwatches() const { return swatches_; }
    LiveSpotlightRadiusSlider* radiusSlider() const { return radius_; }
    // None where the build leaves the annotate modifier out.
    SettingsRow* modifierRow() const { return modifierRow_; }
    SettingsPopUp* modifierPicker() const { return modifier_; }

    RecordingCameraEnableSwitch* cameraSwitch() const { return cameraSwitch_; }
    CaptureDevicePicker* cameraPicker() const { return cameraDevice_; }
    SettingsSegmentedPicker* shapePicker() const { return shape_; }
    SettingsPopUp* sizePicker() const { return size_; }
    SettingsSwitch* mirrorSwitch() const { return mirror_; }
    SettingsPopUp* backgroundPicker() const { return background_; }
    SettingsPopUp* qualityPicker() const { return quality_; }

    // The annotate modifier's description for a modifier: the permission note follows
    // on a second line unless it is off.
    static QString annotateModifierDescription(DoubleTapModifier modifier);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildShortcuts();
    // A fresh jump row when the recording key changed (on the shortcuts page, say).
    void showShortcut(const std::optional<GlobalHotkeyBinding>& key);
    void buildRecording(const Services& services);
    void buildCamera(const Services& services);
    void refresh();
    // The choices kept in the preferences store, read again.
    void reloadStoredChoices();

    SettingsPageContext context_;
    SettingsPermissionBanner* banner_;
    SettingsGroup* shortcuts_ = nullptr;
    ShortcutJumpRow* shortcut_ = nullptr;
    std::optional<GlobalHotkeyBinding> shownKey_;
    SettingsGroup* recording_ = nullptr;
    SettingsGroup* camera_ = nullptr;
    CaptureCardToggleRow* card_ = nullptr;
    SettingsSegmentedPicker* format_ = nullptr;
    SettingsPopUp* fps_ = nullptr;
    SettingsPopUp* gifFPS_ = nullptr;
    SettingsSegmentedPicker* scale_ = nullptr;
    SettingsSwitch* cursor_ = nullptr;
    SettingsPopUp* countdown_ = nullptr;
    SettingsSwitch* systemAudio_ = nullptr;
    SettingsSwitch* mic_ = nullptr;
    QList<SettingsCheckbox*> effects_;
    EffectColorSwatches* swatches_ = nullptr;
    LiveSpotlightRadiusSlider* radius_ = nullptr;
    SettingsRow* modifierRow_ = nullptr;
    SettingsPopUp* modifier_ = nullptr;
    RecordingCameraEnableSwitch* cameraSwitch_ = nullptr;
    CaptureDevicePicker* cameraDevice_ = nullptr;
    SettingsSegmentedPicker* shape_ = nullptr;
    SettingsPopUp* size_ = nullptr;
    SettingsSwitch* mirror_ = nullptr;
    SettingsPopUp* background_ = nullptr;
    SettingsPopUp* quality_ = nullptr;
};
