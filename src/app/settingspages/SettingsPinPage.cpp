#include "app/settingspages/SettingsPinPage.h"

#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/DoubleTapModifier.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "stickers/model/StickerPreferences.h"

#include <QShowEvent>

namespace {

// What the pin row shows: its key and its double-tap chip.
std::pair<std::optional<GlobalHotkeyBinding>, std::optional<QString>>
pinShortcut(const AppSettings& settings) {
    const BuildTarget build = BuildTarget::current();
    // Builds without a clipboard history register neither the pin key nor its double tap,
    // so the row must not claim a shortcut that does nothing.
    const bool registered = build.clipboardHistoryEnabled();
    const std::optional<GlobalHotkeyBinding> key =
        registered ? settings.pinFirstItemHotkey : std::optional<GlobalHotkeyBinding>();
    std::optional<QString> chip;
    if (registered && build.channel == BuildChannel::direct &&
        settings.pinFirstItemDoubleTapModifier != DoubleTapModifier::off)
        chip = L(QStringLiteral("shortcuts.doubleTapChip"), label(settings.pinFirstItemDoubleTapModifier));
    return {key, chip};
}

ShortcutJumpRow* pinRow(const std::optional<GlobalHotkeyBinding>& key, const std::optional<QString>& chip) {
    SettingsTarget target;
    target.section = SettingsSection::shortcuts;
    target.anchor = SettingsAnchor::shortcutsGlobal;
    target.shortcutID = QStringLiteral("pinFirstItem");
    return new ShortcutJumpRow(L(QStringLiteral("shortcuts.pin.title")),
                               GlobalHotkeyBinding::settingsDisplayName(key), key.has_value(), target, {},
                               chip);
}

} // namespace

SettingsPinPage::SettingsPinPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPageScroll(SettingsSection::pin, parent), context_(context) {
    PreferencesStore& defaults = Platform::preferencesStore();
    shown_ = pinShortcut(context_.binding->value());
    shortcut_ = pinRow(shown_.first, shown_.second);
    auto* shortcuts = new SettingsGroup(L(QStringLiteral("capture.section.pin.shortcuts")),
                                        L(QStringLiteral("capture.shortcuts.footer")));
    shortcuts->addRow(shortcut_);
    addGroup(shortcuts);

    pin_ = new SettingsGroup(L(QStringLiteral("capture.section.pin")),
                             L(QStringLiteral("capture.pin.footer")), SettingsAnchor::capturePin);
    QList<SettingsChoice> percents;
    for (int percent : opacityChoices)
        percents.append({QString::number(percent) + QLatin1Char('%'), percent});
    opacity_ = new SettingsPopUp(percents);
    opacity_->setValue(StickerPreferences::defaultOpacityPercent(defaults));
    connect(opacity_, &SettingsPopUp::chosen, this, [](const QVariant& tag) {
        StickerPreferences::setDefaultOpacityPercent(Platform::preferencesStore(), tag.toInt());
    });
    pin_->addRow(new SettingsRow(L(QStringLiteral("capture.pin.opacity")), opacity_,
                                 L(QStringLiteral("capture.pin.opacity.desc"))));
    pin_->addRow(new SettingsRowDivider);
    shadow_ = new SettingsSwitch;
    shadow_->setChecked(StickerPreferences::showsShadow(defaults));
    connect(shadow_, &QAbstractButton::clicked, this,
            [](bool on) { StickerPreferences::setShowsShadow(Platform::preferencesStore(), on); });
    pin_->addRow(new SettingsRow(L(QStringLiteral("capture.pin.shadow")), shadow_,
                                 L(QStringLiteral("capture.pin.shadow.desc"))));
    addGroup(pin_);
    connect(context_.binding, &SettingsBinding::changed, this, &SettingsPinPage::followSettings);
}

void SettingsPinPage::followSettings() {
    const auto shown = pinShortcut(context_.binding->value());
    if (shown == shown_)
        return;
    replaceShortcutJumpRow(shortcut_, pinRow(shown.first, shown.second));
    shown_ = shown;
}

void SettingsPinPage::showEvent(QShowEvent* event) {
    // Stored straight in the defaults: read again at each showing.
    if (!event->spontaneous()) {
        PreferencesStore& defaults = Platform::preferencesStore();
        opacity_->setValue(StickerPreferences::defaultOpacityPercent(defaults));
        shadow_->setChecked(StickerPreferences::showsShadow(defaults));
    }
    SettingsPageScroll::showEvent(event);
}
