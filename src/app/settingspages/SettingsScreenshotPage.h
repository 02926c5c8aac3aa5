#pragma once
// The screenshot section: permission banner, jumps to the three capture shortcuts,
// capture behaviour, delay, save folder and library limit, the capture card and the
// text-recognition languages.
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

#include <functional>

class CaptureCardToggleRow;
class CaptureSaveFolderRow;
class OCRLanguagePicker;
class SettingsGroup;
class SettingsPermissionBanner;
class SettingsPopUp;
class SettingsSwitch;
class ShortcutJumpRow;

class SettingsScreenshotPage : public SettingsPageScroll {
    Q_OBJECT
public:
    // `screenCheck` answers whether the screen can be read (on a worker); the system's by default.
    explicit SettingsScreenshotPage(const SettingsPageContext& context,
                                    std::function<bool()> screenCheck = {}, QWidget* parent = nullptr);

    SettingsPermissionBanner* banner() const { return banner_; }
    QList<ShortcutJumpRow*> shortcutRows() const { return shortcutRows_; }
    SettingsGroup* screenshotGroup() const { return screenshot_; }
    SettingsGroup* saveFolderGroup() const { return saveFolder_; }
    SettingsGroup* cardGroup() const { return card_; }
    // None where the build leaves them out.
    SettingsSwitch* elementSnapSwitch() const { return elementSnap_; }
    SettingsSwitch* autoScrollSwitch() const { return autoScroll_; }
    SettingsPopUp* libraryLimitPicker() const { return libraryLimit_; }
    SettingsSwitch* dropShadowSwitch() const { return dropShadow_; }
    SettingsSwitch* hintPanelSwitch() const { return hintPanel_; }
    SettingsPopUp* delayPicker() const { return delay_; }
    CaptureSaveFolderRow* saveFolderRow() const { return saveFolderRow_; }
    CaptureCardToggleRow* cardToggleRow() const { return cardToggle_; }
    SettingsPopUp* cornerPicker() const { return corner_; }
    SettingsPopUp* dismissPicker() const { return dismiss_; }
    OCRLanguagePicker* ocrPicker() const { return ocr_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    SettingsPageContext context_;
    SettingsPermissionBanner* banner_;
    QList<ShortcutJumpRow*> shortcutRows_;
    SettingsGroup* screenshot_;
    SettingsGroup* saveFolder_;
    SettingsGroup* card_;
    SettingsSwitch* elementSnap_ = nullptr;
    SettingsSwitch* autoScroll_ = nullptr;
    SettingsPopUp* libraryLimit_ = nullptr;
    SettingsSwitch* dropShadow_;
    SettingsSwitch* hintPanel_;
    SettingsPopUp* delay_;
    CaptureSaveFolderRow* saveFolderRow_;
    CaptureCardToggleRow* cardToggle_;
    // The rows shown only while the card is on.
    QList<QWidget*> cardDetails_;
    SettingsPopUp* corner_;
    SettingsPopUp* dismiss_;
    OCRLanguagePicker* ocr_;
};
