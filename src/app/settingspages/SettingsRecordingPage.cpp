#include "app/settingspages/SettingsRecordingPage.h"

#include "app/settingspages/CaptureDevicePicker.h"
#include "app/settingspages/CaptureSettingsRows.h"
#include "app/settingspages/EffectColorSwatches.h"
#include "app/settingspages/LiveSpotlightRadiusSlider.h"
#include "app/settingspages/SettingsPermissionBanner.h"
#include "liveeffects/EffectColor.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingFormat.h"
#include "shared/settings/FeatureChoices.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsCheckbox.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSegmentedPicker.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

PreferencesStore& defaults() {
    return Platform::preferencesStore();
}

// Adds rows to a group with one divider between each two.
class RowList {
public:
    explicit RowList(SettingsGroup* group) : group_(group) {}
    template <typename Row> Row* add(Row* row) {
        if (any_)
            group_->addRow(new SettingsRowDivider);
        any_ = true;
        group_->addRow(row);
        return row;
    }

private:
    SettingsGroup* group_;
    bool any_ = false;
};

QList<SettingsChoice> framesPerSecond(std::initializer_list<int> rates) {
    QList<SettingsChoice> items;
    for (int rate : rates)
        items.append({QString::number(rate) + QStringLiteral(" fps"), qint64(rate)});
    return items;
}

// Choices of an enumeration stored by raw value, titled by the enumeration's titles.
template <typename Enum> QList<SettingsChoice> titledChoices() {
    QList<SettingsChoice> items;
    for (Enum value : allCases<Enum>())
        items.append({title(value), toRawValue(value)});
    return items;
}

template <typename Enum> SettingsValueAccess rawField(SettingsBinding* binding, Enum AppSettings::*field) {
    return SettingsValueAccess::field(
        binding, [field](const AppSettings& s) { return QVariant(toRawValue(s.*field)); },
        [field](AppSettings& s, const QVariant& raw) {
            if (const auto value = fromRawValue<Enum>(raw.toString()))
                s.*field = *value;
        });
}

// Automatic, the three presets, and a size of the user's own while one is stored.
QList<SettingsChoice> cameraSizes(qint64 stored) {
    QList<SettingsChoice> items{{L(QStringLiteral("record.camera.size.auto")), qint64(0)}};
    for (RecordingCameraSizePreset preset : allRecordingCameraSizePresets())
        items.append({title(preset), qint64(pointSize(preset))});
    if (stored > 0 && !recordingCameraSizePresetForPoints(int(stored)))
        items.append({L(QStringLiteral("record.camera.size.custom"), int(stored)), stored});
    return items;
}

} // namespace

SettingsRecordingPage::SettingsRecordingPage(const SettingsPageContext& context, Services services,
                                             QWidget* parent)
    : SettingsPageScroll(SettingsSection::recording, parent), context_(context) {
    banner_ =
        new SettingsPermissionBanner(TovraSystemPermission::screenRecording, std::move(services.screenCheck));
    addGroup(banner_);
    buildShortcuts();
    buildRecording(services);
    buildCamera(services);
    connect(context_.binding, &SettingsBinding::changed, this, &SettingsRecordingPage::refresh);
    refresh();
}

QString SettingsRecordingPage::annotateModifierDescription(DoubleTapModifier modifier) {
    const QString text = L(QStringLiteral("shortcuts.annotateModifier.desc"));
    if (modifier == DoubleTapModifier::off)
        return text;
    return text + QLatin1Char('\n') + L(QStringLiteral("shortcuts.doubleTapOpen.permission"));
}

void SettingsRecordingPage::buildShortcuts() {
    shortcuts_ = new SettingsGroup(L(QStringLiteral("capture.section.recording.shortcuts")),
                                   L(QStringLiteral("capture.shortcuts.footer")));
    addGroup(shortcuts_);
    showShortcut(context_.binding->value().recordingHotkey);
}

void SettingsRecordingPage::showShortcut(const std::optional<GlobalHotkeyBinding>& key) {
    if (shortcut_ && key == shownKey_)
        return;
    SettingsTarget target;
    target.section = SettingsSection::shortcuts;
    target.anchor = SettingsAnchor::shortcutsGlobal;
    target.shortcutID = QStringLiteral("recording");
    // The shortcuts page's key for the same shortcut, so the row reads alike on both pages.
    auto* row = new ShortcutJumpRow(L(QStringLiteral("menu.record")),
                                    GlobalHotkeyBinding::settingsDisplayName(key), key.has_value(), target);
    if (shortcut_) {
        replaceShortcutJumpRow(shortcut_, row);
    } else {
        shortcuts_->addRow(row);
        shortcut_ = row;
    }
    shownKey_ = key;
}

void SettingsRecordingPage::buildRecording(const Services& services) {
    SettingsBinding* binding = context_.binding;
    const bool direct = BuildTarget::current().channel == BuildChannel::direct;
    recording_ =
        new SettingsGroup(L(QStringLiteral("capture.section.recording")),
                          L(QStringLiteral("capture.recording.footer")), SettingsAnchor::captureRecording);
    RowList rows(recording_);

    // Output.
    rows.add(new CaptureSaveFolderRow);
    card_ = rows.add(new CaptureCardToggleRow);
    connect(card_->toggle(), &QAbstractButton::clicked, this,
            [binding](bool on) { binding->edit([on](AppSettings& s) { s.captureCardEnabled = on; }); });
    format_ = new SettingsSegmentedPicker({{QStringLiteral("MP4"), toRawValue(RecordingFormat::mp4)},
                                           {QStringLiteral("GIF"), toRawValue(RecordingFormat::gif)}});
    format_->bind({[] { return QVariant(toRawValue(RecordingFormats::loadPreferred(defaults()))); },
                   [](const QVariant& raw) {
                       RecordingFormats::savePreferred(
                           fromRawValue<RecordingFormat>(raw.toString()).value_or(RecordingFormat::mp4),
                           defaults());
                   }});
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.format")), format_,
                             L(QStringLiteral("capture.rec.format.desc"))));
    fps_ = integerPicker(binding, &AppSettings::recordingFPS, framesPerSecond({24, 30, 60}));
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.fps")), fps_));
    gifFPS_ = integerPicker(binding, &AppSettings::recordingGIFFPS, framesPerSecond({5, 10, 15, 20, 25, 30}));
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.gifFPS")), gifFPS_));
    scale_ = new SettingsSegmentedPicker({{L(QStringLiteral("capture.rec.scale.retina")), qint64(2)},
                                          {L(QStringLiteral("capture.rec.scale.standard")), qint64(1)}});
    scale_->bind(SettingsValueAccess::field(
        binding, [](const AppSettings& s) { return QVariant(s.recordingScale); },
        [](AppSettings& s, const QVariant& value) { s.recordingScale = value.toLongLong(); }));
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.scale")), scale_,
                             L(QStringLiteral("capture.rec.scale.desc"))));

    // Behaviour.
    cursor_ = fieldSwitch(this, binding, &AppSettings::recordingShowsCursor);
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.cursor")), cursor_));
    countdown_ = integerPicker(binding, &AppSettings::recordingCountdown,
                               {{L(QStringLiteral("capture.rec.countdown.off")), qint64(0)},
                                {QStringLiteral("3 s"), qint64(3)},
                                {QStringLiteral("5 s"), qint64(5)}});
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.countdown")), countdown_));
    systemAudio_ = fieldSwitch(this, binding, &AppSettings::recordingCaptureSystemAudio);
    rows.add(new SettingsRow(L(QStringLiteral("record.bar.systemAudio")), systemAudio_,
                             L(QStringLiteral("capture.rec.systemAudio.desc"))));
    mic_ = fieldSwitch(this, binding, &AppSettings::recordingCaptureMic);
    rows.add(new SettingsRow(L(QStringLiteral("record.bar.mic")), mic_,
                             L(QStringLiteral("capture.rec.mic.desc"))));

    // Overlays. The effect switches live in the store, read when a recording prepares its effects.
    QList<QWidget*> boxes;
    for (RecordingEffectsController::Effect effect : RecordingEffectsController::offered()) {
        auto* box = new SettingsCheckbox(RecordingEffectsController::title(effect));
        const QString key = RecordingEffectsController::prefKey(effect);
        box->bind({[key] { return QVariant(defaults().boolForKey(key)); },
                   [key](const QVariant& on) { defaults().setBool(key, on.toBool()); }});
        effects_.append(box);
        boxes.append(box);
    }
    rows.add(new SettingsStackedRow(L(QStringLiteral("record.bar.effects")), leadingLine(boxes, 16),
                                    L(QStringLiteral("capture.rec.effects.desc"))));
    swatches_ = EffectColorSwatches::forRecording(defaults());
    rows.add(new SettingsStackedRow(L(QStringLiteral("capture.rec.effects.color")),
                                    leadingLine({swatches_}, 10),
                                    L(QStringLiteral("capture.rec.effects.color.desc"))));
    radius_ = new LiveSpotlightRadiusSlider(services.spotlightRadiusStored);
    rows.add(new SettingsRow(L(QStringLiteral("present.settings.spotlightRadius")), radius_,
                             L(QStringLiteral("present.settings.spotlightRadius.desc"))));
    if (direct) {
        QList<SettingsChoice> modifiers;
        for (DoubleTapModifier modifier : allCases<DoubleTapModifier>())
            modifiers.append({label(modifier), toRawValue(modifier)});
        modifier_ = new SettingsPopUp(modifiers);
        modifier_->bind(rawField(binding, &AppSettings::annotationDrawModifier));
        modifierRow_ =
            rows.add(new SettingsRow(L(QStringLiteral("shortcuts.annotateModifier.title")), modifier_,
                                     annotateModifierDescription(DoubleTapModifier::off)));
    }
    addGroup(recording_);
}

void SettingsRecordingPage::buildCamera(const Services& services) {
    SettingsBinding* binding = context_.binding;
    camera_ = new SettingsGroup(L(QStringLiteral("capture.section.camera")),
                                L(QStringLiteral("capture.camera.footer")), SettingsAnchor::captureCamera);
    RowList rows(camera_);
    cameraSwitch_ = new RecordingCameraEnableSwitch(
        [binding] { return binding->value().recordingCameraEnabled; },
        [binding](bool on) { binding->edit([on](AppSettings& s) { s.recordingCameraEnabled = on; }); },
        services.cameraCheck);
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera")), cameraSwitch_,
                             L(QStringLiteral("capture.rec.camera.desc"))));
    cameraDevice_ = new CaptureDevicePicker(
        CaptureDevicePicker::Kind::camera, [binding] { return binding->value().recordingCameraDeviceID; },
        [binding](const CaptureDevicePicker::Selection& id) {
            binding->edit([id](AppSettings& s) { s.recordingCameraDeviceID = id; });
        },
        binding);
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera.device")), cameraDevice_,
                             L(QStringLiteral("capture.rec.camera.device.desc"))));
    shape_ = new SettingsSegmentedPicker(titledChoices<RecordingCameraShape>());
    shape_->bind(rawField(binding, &AppSettings::recordingCameraShape));
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera.shape")), shape_));
    // Its items depend on the stored size, so the page rebuilds them on each change.
    size_ = new SettingsPopUp;
    connect(size_, &SettingsPopUp::chosen, this, [binding](const QVariant& points) {
        binding->edit([points](AppSettings& s) { s.recordingCameraSize = points.toLongLong(); });
    });
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera.size")), size_,
                             L(QStringLiteral("capture.rec.camera.size.desc"))));
    mirror_ = fieldSwitch(this, binding, &AppSettings::recordingCameraMirrored);
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera.mirror")), mirror_,
                             L(QStringLiteral("capture.rec.camera.mirror.desc"))));
    background_ = new SettingsPopUp(titledChoices<RecordingCameraBackground>());
    background_->bind(rawField(binding, &AppSettings::recordingCameraBackground));
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera.background")), background_,
                             L(QStringLiteral("capture.rec.camera.background.desc"))));
    quality_ = new SettingsPopUp(titledChoices<RecordingCameraQuality>());
    quality_->bind(rawField(binding, &AppSettings::recordingCameraQuality));
    rows.add(new SettingsRow(L(QStringLiteral("capture.rec.camera.quality")), quality_,
                             L(QStringLiteral("capture.rec.camera.quality.desc"))));
    addGroup(camera_);
}

void SettingsRecordingPage::refresh() {
    const AppSettings settings = context_.binding->value();
    showShortcut(settings.recordingHotkey);
    card_->toggle()->setChecked(settings.captureCardEnabled);
    cursor_->setChecked(settings.recordingShowsCursor);
    systemAudio_->setChecked(settings.recordingCaptureSystemAudio);
    mic_->setChecked(settings.recordingCaptureMic);
    if (modifierRow_)
        modifierRow_->label()->setTexts(L(QStringLiteral("shortcuts.annotateModifier.title")),
                                        annotateModifierDescription(settings.annotationDrawModifier));
    cameraSwitch_->refresh();
    // Only a custom entry coming or going changes the list; the open list is left alone otherwise.
    const QList<SettingsChoice> sizes = cameraSizes(settings.recordingCameraSize);
    if (size_->count() != sizes.size() || size_->itemData(size_->count() - 1) != sizes.last().tag)
        size_->setItems(sizes);
    size_->setValue(settings.recordingCameraSize);
    mirror_->setChecked(settings.recordingCameraMirrored);
}

void SettingsRecordingPage::reloadStoredChoices() {
    format_->refresh();
    for (SettingsCheckbox* box : effects_)
        box->refresh();
    swatches_->setSelection(EffectColors::current(defaults()));
    radius_->reload();
}

void SettingsRecordingPage::showEvent(QShowEvent* event) {
    // The armed bar and the presentation page change these keys too.
    reloadStoredChoices();
    SettingsPageScroll::showEvent(event);
}
