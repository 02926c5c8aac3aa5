#pragma once
#include "platform/SoftwareUpdateFramework.h"

#include <QString>
#include <functional>

// What the software-update framework reports to, turned into plain closures that
// the updater wrapper installs. An unset closure is skipped.
class UpdaterUIActivator final : public SoftwareUpdateFramework::Delegate {
public:
    std::function<void()> onWillPresentUI;
    std::function<void()> onDidFinishUI;
    std::function<void(const QString& version)> onDidFindUpdate;
    std::function<void(const QString& version, bool ready)> onScheduledUpdateState;
    std::function<void()> onNoUpdate;

    void didFindValidUpdate(const QString& displayVersion) override;
    void didDownloadUpdate(const QString& displayVersion) override;
    void didNotFindUpdate() override;
    bool supportsGentleScheduledUpdateReminders() override { return true; }
    bool shouldHandleShowingScheduledUpdate(const QString& displayVersion, bool immediateFocus) override;
    void willShowUpdate() override;
    void willShowModalAlert() override;
    void didShowModalAlert() override;
    void willFinishUpdateSession() override;
};
