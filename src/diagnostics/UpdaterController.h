#pragma once
#include "diagnostics/UpdaterUIActivator.h"
#include "platform/SoftwareUpdateFramework.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>

// Wraps the software-update framework for the settings pages: whether a check is
// possible, which newer version was found, whether one waits to be installed, and
// the commands to check now and to switch automatic checks. Exists only where the
// build updates itself and the system has an update framework.
class UpdaterController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool updateReadyToInstall READ updateReadyToInstall NOTIFY updateReadyToInstallChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
public:
    explicit UpdaterController(std::unique_ptr<SoftwareUpdateFramework> framework, QObject* parent = nullptr);
    ~UpdaterController() override;

    // Direct channel, an application bundle (".app", case-sensitive) and no local build.
    static bool isSupported(const QString& bundleURL, bool isLocalBuild);
    static bool isSupported(const QString& bundleURL);
    // "TovraLocalBuild" counts only as a Boolean; anything else is false.
    static bool localBuildFlag(const QVariant& value);
    // A wrapper when supported and the system has an update framework; otherwise none.
    static std::unique_ptr<UpdaterController> makeIfSupported(const QString& bundleURL);

    void checkForUpdates();
    void checkForUpdatesInBackgroundIfEnabled();

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    std::optional<QString> availableVersion() const { return availableVersion_; }
    bool updateReadyToInstall() const { return updateReadyToInstall_; }
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);
    std::optional<QDateTime> lastUpdateCheckDate() const;

    // Hooks for the owner, around the framework's own windows.
    std::function<void()> willPresentUpdateUI;
    std::function<void()> didFinishUpdateUI;

signals:
    void canCheckForUpdatesChanged();
    void availableVersionChanged();
    void updateReadyToInstallChanged();
    void automaticallyChecksForUpdatesChanged();

private:
    void setCanCheckForUpdates(bool value);
    void setAvailableVersion(std::optional<QString> value);
    void setUpdateReadyToInstall(bool value);

    std::unique_ptr<SoftwareUpdateFramework> controller_;
    UpdaterUIActivator uiActivator_;
    std::unique_ptr<SoftwareUpdateFramework::Observation> canCheckObservation_;
    bool canCheckForUpdates_ = false;
    std::optional<QString> availableVersion_;
    bool updateReadyToInstall_ = false;
};
