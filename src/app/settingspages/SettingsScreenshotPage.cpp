#include "app/settingspages/SettingsScreenshotPage.h"

#include "app/settingspages/CaptureSettingsRows.h"
#include "app/settingspages/OCRLanguagePicker.h"
#include "app/settingspages/SettingsPermissionBanner.h"
#include "capture/screenshot/HintPanelState.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSwitch.h"

namespace {

QList<SettingsChoice> counted(const QString& key, std::initializer_list<int> values,
                              std::optional<QString> zeroKey = {}) {
    QList<SettingsChoice> items;
    if (zeroKey)
        items.append({L(*zeroKey), qint64(0)});
    for (int n : values)
        items.append({LCount(key, n), qint64(n)});
    return items;
}

} // namespace

SettingsScreenshotPage::SettingsScreenshotPage(const SettingsPageContext& context,
                                               std::function<bool()> screenCheck, QWidget* parent)
    : SettingsPageScroll(SettingsSection::screenshot, parent), context_(context) {
    SettingsBinding* binding = context_.binding;
    const AppSettings settings = binding->value();
    const BuildTarget build = BuildTarget::current();
    PreferencesStore& defaults = Platform::preferencesStore();

    banner_ = new SettingsPermissionBanner(TovraSystemPermission::screenRecording, std::move(screenCheck));
    addGroup(banner_);

    auto* shortcuts = new SettingsGroup(L(QStringLiteral("capture.section.screenshot.shortcuts")),
                                        L(QStringLiteral("capture.shortcuts.footer")));
    const struct {
        const char* title;
        std::optional<GlobalHotkeyBinding> key;
        const char* id;
    } jumps[] = {{"shortcuts.screenshot.title", settings.screenshotHotkey, "screenshot"},
                 {"shortcuts.captureText.title", settings.captureTextHotkey, "captureText"},
                 {"shortcuts.translateRegion.title", settings.translateRegionHotkey, "translateRegion"}};
    for (const auto& jump : jumps) {
        if (!shortcutRows_.isEmpty())
            shortcuts->addRow(new SettingsRowDivider);
        SettingsTarget target;
        target.section = SettingsSection::shortcuts;
        target.anchor = SettingsAnchor::shortcutsGlobal;
        target.shortcutID = QString::fromLatin1(jump.id);
        auto* row = new ShortcutJumpRow(L(QString::fromLatin1(jump.title)),
                                        GlobalHotkeyBinding::settingsDisplayName(jump.key),
                                        jump.key.has_value(), target);
        shortcutRows_.append(row);
        shortcuts->addRow(row);
    }
    addGroup(shortcuts);

    screenshot_ = new SettingsGroup(L(QStringLiteral("capture.section.screenshot")), {},
                                    SettingsAnchor::captureScreenshot);
    if ((build.channel == BuildChannel::direct)) {
        elementSnap_ = fieldSwitch(this, binding, &AppSettings::screenshotElementSnap);
        screenshot_->addRow(new SettingsRow(L(QStringLiteral("screenshot.elementSnap")), elementSnap_,
                                            L(QStringLiteral("screenshot.elementSnap.desc"))));
        screenshot_->addRow(new SettingsRowDivider);
    }
    dropShadow_ = new SettingsSwitch;
    dropShadow_->setChecked(defaults.boolForKey(ScreenshotDropShadow::settingKey));
    connect(dropShadow_, &QAbstractButton::clicked, this,
            [](bool on) { Platform::preferencesStore().setBool(ScreenshotDropShadow::settingKey, on); });
    screenshot_->addRow(new SettingsRow(L(QStringLiteral("screenshot.dropShadow")), dropShadow_,
                                        L(QStringLiteral("screenshot.dropShadow.desc"))));
    screenshot_->addRow(new SettingsRowDivider);
    hintPanel_ = new SettingsSwitch;
    hintPanel_->setChecked(!defaults.boolForKey(HintPanelState::hiddenKey));
    connect(hintPanel_, &QAbstractButton::clicked, this,
            [](bool on) { Platform::preferencesStore().setBool(HintPanelState::hiddenKey, !on); });
    screenshot_->addRow(new SettingsRow(L(QStringLiteral("capture.hintPanel")), hintPanel_,
                                        L(QStringLiteral("capture.hintPanel.desc"))));
    if ((build.channel == BuildChannel::direct)) {
        screenshot_->addRow(new SettingsRowDivider);
        autoScroll_ = fieldSwitch(this, binding, &AppSettings::scrollCaptureAutoScroll);
        screenshot_->addRow(new SettingsRow(L(QStringLiteral("scroll.settings.auto")), autoScroll_,
                                            L(QStringLiteral("scroll.settings.auto.desc"))));
    }
    addGroup(screenshot_);

    auto* delay = new SettingsGroup(L(QStringLiteral("capture.delay.section")),
                                    L(QStringLiteral("capture.delay.footer")), SettingsAnchor::captureDelay);
    delay_ = integerPicker(binding, &AppSettings::screenshotDelaySeconds,
                           counted(QStringLiteral("capture.delay.seconds"), {3, 5, 10, 15}));
    delay->addRow(
        new SettingsRow(L(QStringLiteral("capture.delay")), delay_, L(QStringLiteral("capture.delay.desc"))));
    addGroup(delay);

    saveFolder_ = new SettingsGroup(L(QStringLiteral("capture.saveFolder.section")), {},
                                    SettingsAnchor::captureSaveFolder);
    saveFolderRow_ = new CaptureSaveFolderRow;
    saveFolder_->addRow(saveFolderRow_);
    if (build.product == BuildProduct::brenza) {
        saveFolder_->addRow(new SettingsRowDivider);
        libraryLimit_ = integerPicker(binding, &AppSettings::captureLibraryLimit,
                                      counted(QStringLiteral("library.limit.count"), {50, 100, 200, 500},
                                              QStringLiteral("library.limit.unlimited")));
        saveFolder_->addRow(new SettingsRow(L(QStringLiteral("library.limit")), libraryLimit_,
                                            L(QStringLiteral("library.limit.desc"))));
    }
    addGroup(saveFolder_);

    card_ = new SettingsGroup(L(QStringLiteral("card.section")), L(QStringLiteral("card.section.footer")),
                              SettingsAnchor::captureCard);
    cardToggle_ = new CaptureCardToggleRow;
    connect(cardToggle_->toggle(), &QAbstractButton::clicked, this,
            [binding](bool on) { binding->edit([on](AppSettings& s) { s.captureCardEnabled = on; }); });
    card_->addRow(cardToggle_);
    QList<SettingsChoice> corners;
    for (CaptureCardCorner corner : allCases<CaptureCardCorner>())
        corners.append({L(QStringLiteral("card.corner.") + toRawValue(corner)), toRawValue(corner)});
    corner_ = new SettingsPopUp(corners);
    corner_->bind(SettingsValueAccess::field(
        binding, [](const AppSettings& s) { return QVariant(toRawValue(s.captureCardCorner)); },
        [](AppSettings& s, const QVariant& raw) {
            if (const auto corner = fromRawValue<CaptureCardCorner>(raw.toString()))
                s.captureCardCorner = *corner;
        }));
    dismiss_ = integerPicker(binding, &AppSettings::captureCardDismissSeconds,
                             counted(QStringLiteral("card.dismiss.seconds"), {5, 10, 20, 60},
                                     QStringLiteral("card.dismiss.never")));
    cardDetails_ = {
        new SettingsRowDivider, new SettingsRow(L(QStringLiteral("card.corner")), corner_),
        new SettingsRowDivider,
        new SettingsRow(L(QStringLiteral("card.dismiss")), dismiss_, L(QStringLiteral("card.dismiss.desc")))};
    for (QWidget* row : cardDetails_)
        card_->addRow(row);
    addGroup(card_);

    auto* ocr = new SettingsGroup(L(QStringLiteral("general.section.ocr")), {}, SettingsAnchor::captureOCR);
    ocr_ = new OCRLanguagePicker;
    ocr->addRow(
        new SettingsRow(L(QStringLiteral("ocr.languages")), ocr_, L(QStringLiteral("ocr.languages.desc"))));
    addGroup(ocr);

    connect(binding, &SettingsBinding::changed, this, &SettingsScreenshotPage::refresh);
    refresh();
}

void SettingsScreenshotPage::refresh() {
    const AppSettings settings = context_.binding->value();
    if (elementSnap_)
        elementSnap_->setChecked(settings.screenshotElementSnap);
    if (autoScroll_)
        autoScroll_->setChecked(settings.scrollCaptureAutoScroll);
    cardToggle_->toggle()->setChecked(settings.captureCardEnabled);
    for (QWidget* row : cardDetails_)
        row->setVisible(settings.captureCardEnabled);
}

void SettingsScreenshotPage::showEvent(QShowEvent* event) {
    SettingsPageScroll::showEvent(event);
    // The region overlay's size badge can switch the shadow too.
    dropShadow_->setChecked(Platform::preferencesStore().boolForKey(ScreenshotDropShadow::settingKey));
}
