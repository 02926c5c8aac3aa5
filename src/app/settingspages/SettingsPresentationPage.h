#pragma once
// The presentation section: permission banner, jumps to the two presentation shortcuts,
// then how presentation mode starts and what it covers, how ink behaves, and the pointer
// effects. The presentation preferences are read from the store each time the page
// shows and written at once; then the presentation controller is told, so a running
// presentation takes the change.
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

#include <functional>

class EffectColorSwatches;
class LiveSpotlightRadiusSlider;
class PresentationControlling;
class SettingsCheckbox;
class SettingsGroup;
class SettingsPermissionBanner;
class SettingsPopUp;
class SettingsRow;
class SettingsSwitch;
class ShortcutJumpRow;

class SettingsPresentationPage : public SettingsPageScroll {
    Q_OBJECT
public:
    // The controller must outlive the page. `screenCheck` answers the banner's question on
    // a worker; by default the system's answer.
    SettingsPresentationPage(const SettingsPageContext& context, PresentationControlling& controller,
                             std::function<bool()> screenCheck = {}, QWidget* parent = nullptr);

    // The hold-modifier row's description: the permission note joins it while a modifier is set.
    static QString holdModifierDescription(const AppSettings& settings);

    SettingsPermissionBanner* banner() const { return banner_; }
    QList<ShortcutJumpRow*> shortcutRows() const { return shortcutRows_; }
    SettingsGroup* shortcutsGroup() const { return shortcuts_; }
    SettingsGroup* modeGroup() const { return mode_; }
    SettingsGroup* inkGroup() const { return ink_; }
    SettingsGroup* effectsGroup() const { return effects_; }

    SettingsSwitch* startModeToggle() const { return startMode_; }
    SettingsPopUp* scopePicker() const { return scope_; }
    // Present only in direct builds.
    SettingsRow* holdModifierRow() const { return holdModifierRow_; }
    SettingsPopUp* holdModifierPicker() const { return holdModifier_; }
    SettingsPopUp* inkLifetimePicker() const { return inkLifetime_; }
    SettingsPopUp* backdropPicker() const { return backdrop_; }
    SettingsPopUp* magnifierZoomPicker() const { return zoom_; }
    // One per offered effect, in offered order.
    QList<SettingsCheckbox*> effectToggles() const { return effectToggles_; }
    EffectColorSwatches* effectColorSwatches() const { return swatches_; }
    LiveSpotlightRadiusSlider* spotlightRadiusSlider() const { return radius_; }

    // Shows the stored presentation preferences again, writing nothing.
    void reloadPreferences();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildShortcuts(const AppSettings& settings);
    void buildMode(const AppSettings& settings);
    void buildInk();
    void buildEffects();
    void followSettings();

    SettingsPageContext context_;
    PresentationControlling& controller_;
    SettingsPermissionBanner* banner_;
    QList<ShortcutJumpRow*> shortcutRows_;
    QStringList shownKeys_;
    SettingsGroup* shortcuts_ = nullptr;
    SettingsGroup* mode_ = nullptr;
    SettingsGroup* ink_ = nullptr;
    SettingsGroup* effects_ = nullptr;
    SettingsSwitch* startMode_ = nullptr;
    SettingsPopUp* scope_ = nullptr;
    SettingsRow* holdModifierRow_ = nullptr;
    SettingsPopUp* holdModifier_ = nullptr;
    SettingsPopUp* inkLifetime_ = nullptr;
    SettingsPopUp* backdrop_ = nullptr;
    SettingsPopUp* zoom_ = nullptr;
    QList<SettingsCheckbox*> effectToggles_;
    EffectColorSwatches* swatches_ = nullptr;
    LiveSpotlightRadiusSlider* radius_ = nullptr;
};
