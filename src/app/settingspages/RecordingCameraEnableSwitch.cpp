#include "app/settingspages/RecordingCameraEnableSwitch.h"

#include <QFutureWatcher>

RecordingCameraEnableSwitch::RecordingCameraEnableSwitch(std::function<bool()> read,
                                                         std::function<void(bool)> write, Check check,
                                                         QWidget* parent)
    : SettingsSwitch(parent), read_(std::move(read)), write_(std::move(write)), check_(std::move(check)) {
    // Without a way to ask the camera, it cannot be used.
    if (!check_)
        check_ = [] { return QtFuture::makeReadyFuture(false); };
    connect(this, &QAbstractButton::clicked, this, &RecordingCameraEnableSwitch::turned);
    refresh();
}

void RecordingCameraEnableSwitch::refresh() {
    setChecked(read_());
}

void RecordingCameraEnableSwitch::turned(bool on) {
    // Every turn, on or off, makes earlier checks stale.
    const quint64 generation = ++generation_;
    write_(on);
    if (!on)
        return;
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QFuture<bool> answer = watcher->future();
        const bool granted = answer.resultCount() > 0 && answer.result();
        const bool acts = !granted && generation == generation_;
        if (acts) {
            write_(false);
            refresh();
        }
        emit checked(granted, acts);
    });
    watcher->setFuture(check_());
}
