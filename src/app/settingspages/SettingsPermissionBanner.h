#pragma once
// The warning box at the top of a capture page while a permission its features need is
// missing; hidden, taking no space, while it is granted. The check can block (it opens a
// display connection), so it runs on a worker every two seconds while the page holding
// the banner is on screen and whenever the program becomes active.
#include "diagnostics/TovraSystemPermission.h"
#include "platform/Scheduler.h"

#include <QWidget>
#include <functional>
#include <memory>

class SerialQueue;

class SettingsPermissionBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr double checkIntervalSeconds = 2.0;

    // `check` answers on the worker; by default the system's answer for the permission.
    explicit SettingsPermissionBanner(TovraSystemPermission permission, std::function<bool()> check = {},
                                      QWidget* parent = nullptr);
    ~SettingsPermissionBanner() override;

    TovraSystemPermission permission() const { return permission_; }
    // Granted until the first answer says otherwise: a page never flashes an empty box.
    bool isGranted() const { return granted_; }
    // Asks again; the answer arrives on the main thread.
    void checkNow();
    // Waits for the checks asked so far (tests).
    void waitForChecks();

signals:
    void answered(bool granted);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply(bool granted);
    void startWatching();
    void stopWatching();

    TovraSystemPermission permission_;
    std::function<bool()> check_;
    bool granted_ = true;
    bool watching_ = false;
    ScheduledWork poll_;
    std::unique_ptr<SerialQueue> queue_;
};
