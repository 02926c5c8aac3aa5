#pragma once
// The camera bubble's switch: turning it on checks on a worker that a camera opens, and
// turns the setting off again when none does. Only the latest check acts, and none
// after the user switched it off, so a late answer never undoes the user's last word.
#include "shared/settingsui/SettingsSwitch.h"

#include <QFuture>
#include <functional>

class RecordingCameraEnableSwitch : public SettingsSwitch {
    Q_OBJECT
public:
    using Check = std::function<QFuture<bool>()>;

    // `check` asks whether the chosen camera opens; without one no camera can be used.
    RecordingCameraEnableSwitch(std::function<bool()> read, std::function<void(bool)> write, Check check = {},
                                QWidget* parent = nullptr);
    // Shows the stored value again.
    void refresh();

signals:
    // A check ended; `acted` tells whether it switched the setting off.
    void checked(bool granted, bool acted);

private:
    void turned(bool on);

    std::function<bool()> read_;
    std::function<void(bool)> write_;
    Check check_;
    quint64 generation_ = 0;
};
