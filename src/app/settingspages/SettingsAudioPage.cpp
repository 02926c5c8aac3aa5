#include "app/settingspages/SettingsAudioPage.h"

#include "app/settingspages/CaptureDevicePicker.h"
#include "app/settingspages/CaptureSettingsRows.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/settings/FeatureChoices.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSwitch.h"

namespace {

struct AudioJump {
    const char* title;
    std::optional<GlobalHotkeyBinding> AppSettings::*key;
    const char* id;
};
const AudioJump audioJumps[] = {
    {"menu.recordAudio", &AppSettings::audioRecordingHotkey, "audioRecording"},
    {"shortcut.audioRecordingPause", &AppSettings::audioRecordingPauseHotkey, "audioRecordingPause"}};

ShortcutJumpRow* jumpRow(const AudioJump& jump, const AppSettings& settings) {
    SettingsTarget target;
    target.section = SettingsSection::shortcuts;
    target.anchor = SettingsAnchor::shortcutsGlobal;
    target.shortcutID = QString::fromLatin1(jump.id);
    const std::optional<GlobalHotkeyBinding>& key = settings.*jump.key;
    return new ShortcutJumpRow(L(QString::fromLatin1(jump.title)),
                               GlobalHotkeyBinding::settingsDisplayName(key), key.has_value(), target);
}

} // namespace

SettingsAudioPage::SettingsAudioPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPageScroll(SettingsSection::audio, parent), context_(context) {
    SettingsBinding* binding = context_.binding;
    const AppSettings settings = binding->value();

    auto* shortcuts = new SettingsGroup(L(QStringLiteral("capture.section.audio.shortcuts")),
                                        L(QStringLiteral("capture.shortcuts.footer")));
    for (const AudioJump& jump : audioJumps) {
        if (!shortcutRows_.isEmpty())
            shortcuts->addRow(new SettingsRowDivider);
        auto* row = jumpRow(jump, settings);
        shortcutRows_.append(row);
        shownKeys_.append(settings.*jump.key);
        shortcuts->addRow(row);
    }
    addGroup(shortcuts);

    audio_ = new SettingsGroup(L(QStringLiteral("capture.section.audio")),
                               L(QStringLiteral("capture.audio.footer")), SettingsAnchor::captureAudio);
    audio_->addRow(new CaptureSaveFolderRow);
    audio_->addRow(new SettingsRowDivider);
    card_ = new CaptureCardToggleRow;
    connect(card_->toggle(), &QAbstractButton::clicked, this,
            [binding](bool on) { binding->edit([on](AppSettings& s) { s.captureCardEnabled = on; }); });
    audio_->addRow(card_);
    audio_->addRow(new SettingsRowDivider);

    input_ = new CaptureDevicePicker(
        CaptureDevicePicker::Kind::microphone,
        [binding] { return binding->value().audioRecordingInputDeviceID; },
        [binding](const CaptureDevicePicker::Selection& id) {
            binding->edit([id](AppSettings& s) { s.audioRecordingInputDeviceID = id; });
        },
        binding);
    audio_->addRow(new SettingsRow(L(QStringLiteral("capture.audio.input")), input_,
                                   L(QStringLiteral("capture.audio.input.desc"))));
    audio_->addRow(new SettingsRowDivider);

    QList<SettingsChoice> qualities;
    for (AudioRecordingQuality quality : allCases<AudioRecordingQuality>())
        qualities.append({localizedName(quality), toRawValue(quality)});
    quality_ = new SettingsPopUp(qualities);
    quality_->bind(SettingsValueAccess::field(
        binding, [](const AppSettings& s) { return QVariant(toRawValue(s.audioRecordingQuality)); },
        [](AppSettings& s, const QVariant& raw) {
            if (const auto quality = fromRawValue<AudioRecordingQuality>(raw.toString()))
                s.audioRecordingQuality = *quality;
        }));
    audio_->addRow(new SettingsRow(L(QStringLiteral("capture.audio.quality")), quality_));
    audio_->addRow(new SettingsRowDivider);

    systemAudio_ = new SettingsSwitch;
    connect(systemAudio_, &QAbstractButton::clicked, this, [binding](bool on) {
        binding->edit([on](AppSettings& s) { s.audioRecordingCapturesSystemAudio = on; });
    });
    audio_->addRow(new SettingsRow(L(QStringLiteral("capture.audio.systemAudio")), systemAudio_,
                                   L(QStringLiteral("capture.audio.systemAudio.desc"))));
    audio_->addRow(new SettingsRowDivider);

    QList<SettingsChoice> lengths{{L(QStringLiteral("capture.audio.maxLength.off")), qint64(0)}};
    for (int minutes : {15, 30, 60, 120})
        lengths.append({LCount(QStringLiteral("capture.audio.maxLength.minutes"), minutes), qint64(minutes)});
    maxLength_ = new SettingsPopUp(lengths);
    maxLength_->bind(SettingsValueAccess::field(
        binding, [](const AppSettings& s) { return QVariant(s.audioRecordingMaxMinutes); },
        [](AppSettings& s, const QVariant& value) { s.audioRecordingMaxMinutes = value.toLongLong(); }));
    audio_->addRow(new SettingsRow(L(QStringLiteral("capture.audio.maxLength")), maxLength_,
                                   L(QStringLiteral("capture.audio.maxLength.desc"))));
    addGroup(audio_);

    connect(binding, &SettingsBinding::changed, this, &SettingsAudioPage::refresh);
    refresh();
}

void SettingsAudioPage::refresh() {
    const AppSettings settings = context_.binding->value();
    card_->toggle()->setChecked(settings.captureCardEnabled);
    systemAudio_->setChecked(settings.audioRecordingCapturesSystemAudio);
    // Keys changed on the shortcuts page show here too.
    for (qsizetype i = 0; i < shortcutRows_.size(); ++i) {
        const std::optional<GlobalHotkeyBinding>& key = settings.*audioJumps[i].key;
        if (key == shownKeys_[i])
            continue;
        replaceShortcutJumpRow(shortcutRows_[i], jumpRow(audioJumps[i], settings));
        shownKeys_[i] = key;
    }
}
