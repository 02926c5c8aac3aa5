#include "shared/settingsui/SettingsHotkeyField.h"

#include "shared/hotkeys/HotkeyPillRecorder.h"
#include "shared/hotkeys/HotkeyRecorderGroup.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsRow.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

SettingsHotkeyField::SettingsHotkeyField(const QString& title, const QString& id, HotkeyRecorderGroup* group,
                                         Getter get, Setter set,
                                         std::optional<GlobalHotkeyBinding> defaultBinding, QWidget* parent)
    : QWidget(parent), title_(title), get_(std::move(get)), set_(std::move(set)) {
    recorder_ = new HotkeyPillRecorder(get_(), id, group, defaultBinding);
    // The description line exists from the start so that "taken" can come and go.
    row_ = new SettingsRow(title, recorder_, QString(), false, {}, this);
    row_->label()->descriptionLabel()->hide();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(row_);
    connect(recorder_, &HotkeyPillRecorder::bindingChanged, this,
            [this](const std::optional<GlobalHotkeyBinding>& binding) { set_(binding); });
    if (group)
        connect(group, &HotkeyRecorderGroup::activeRecorderChanged, this,
                &SettingsHotkeyField::followRecording);
}

SettingsHotkeyField::~SettingsHotkeyField() {
    setGrab(false);
}

void SettingsHotkeyField::setTitle(const QString& title) {
    title_ = title;
    row_->label()->titleLabel()->setText(title);
}

void SettingsHotkeyField::setTaken(bool taken) {
    taken_ = taken;
    QLabel* description = row_->label()->descriptionLabel();
    description->setText(taken ? L("brenza.shortcuts.taken") : QString());
    description->setVisible(taken);
}

void SettingsHotkeyField::refresh() {
    if (!recorder_->isRecording() && recorder_->binding() != get_())
        recorder_->setBinding(get_());
}

void SettingsHotkeyField::followRecording() {
    // The recorder's own state settles after the group's signal; look at it next turn.
    QMetaObject::invokeMethod(
        this, [this] { setGrab(recorder_->isRecording() && isVisible()); }, Qt::QueuedConnection);
}

void SettingsHotkeyField::setGrab(bool grab) {
    QWidget* top = window();
    QWindow* handle = top ? top->windowHandle() : nullptr;
    if (grab == grabbing_ || (grab && !handle))
        return;
    if (handle)
        handle->setKeyboardGrabEnabled(grab);
    grabbing_ = grab;
    if (grab)
        top->installEventFilter(this);
    else if (top)
        top->removeEventFilter(this);
}

bool SettingsHotkeyField::eventFilter(QObject* watched, QEvent* event) {
    // Losing the window's focus or showing ends the grab (and with it the recording).
    if (watched == window() && (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide)) {
        if (recorder_->isRecording())
            recorder_->toggle();
        setGrab(false);
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsHotkeyField::hideEvent(QHideEvent* event) {
    if (recorder_->isRecording())
        recorder_->toggle();
    setGrab(false);
    QWidget::hideEvent(event);
}
