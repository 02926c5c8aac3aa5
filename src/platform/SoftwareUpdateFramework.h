#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A software-update framework: finds newer versions in a feed, downloads them and
// installs them with its own user interface.
class SoftwareUpdateFramework {
public:
    // What the framework reports and asks, as updater and as user interface.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didFindValidUpdate(const QString& displayVersion) = 0;
        virtual void didDownloadUpdate(const QString& displayVersion) = 0;
        virtual void didNotFindUpdate() = 0;
        virtual bool supportsGentleScheduledUpdateReminders() = 0;
        // True: the framework's own interface shows the scheduled update.
        virtual bool shouldHandleShowingScheduledUpdate(const QString& displayVersion,
                                                        bool immediateFocus) = 0;
        virtual void willShowUpdate() = 0;
        virtual void willShowModalAlert() = 0;
        virtual void didShowModalAlert() = 0;
        virtual void willFinishUpdateSession() = 0;
    };

    // Keeps an observation alive; dropping it ends the observation.
    class Observation {
    public:
        virtual ~Observation() = default;
    };

    virtual ~SoftwareUpdateFramework() = default;
    // Starts the updater at once, reporting to the delegate, which outlives the framework.
    virtual void start(Delegate& delegate) = 0;
    virtual bool canCheckForUpdates() const = 0;
    // Calls the action now and on every change of canCheckForUpdates().
    virtual std::unique_ptr<Observation> observeCanCheckForUpdates(std::function<void()> action) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool enabled) = 0;
    // A check the user asked for, with the framework's interface.
    virtual void checkForUpdates() = 0;
    // A silent check.
    virtual void checkForUpdatesInBackground() = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
};
