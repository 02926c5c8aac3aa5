#pragma once
#include "platform/SoftwareUpdateFramework.h"

#include <QList>
#include <QStringList>

// A framework that tests drive: they fire the delegate's callbacks and change the
// can-check state; calls made to it are recorded in order.
class FakeSoftwareUpdateFramework final : public SoftwareUpdateFramework {
public:
    Delegate* delegate = nullptr;
    QStringList calls;
    bool canCheck = true;
    bool automaticChecks = true;
    bool automaticDownloads = false;
    std::optional<QDateTime> lastCheck;

    void start(Delegate& d) override {
        calls.append(QStringLiteral("start"));
        delegate = &d;
    }
    bool canCheckForUpdates() const override { return canCheck; }
    std::unique_ptr<Observation> observeCanCheckForUpdates(std::function<void()> action) override {
        auto observation = std::make_unique<ActionObservation>(this, std::move(action));
        observers_.append(observation.get());
        observation->action();
        return observation;
    }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool enabled) override {
        calls.append(QStringLiteral("setAutomaticChecks:%1").arg(enabled ? "true" : "false"));
        automaticChecks = enabled;
    }
    bool automaticallyDownloadsUpdates() const override { return automaticDownloads; }
    void setAutomaticallyDownloadsUpdates(bool enabled) override {
        calls.append(QStringLiteral("setAutomaticDownloads:%1").arg(enabled ? "true" : "false"));
        automaticDownloads = enabled;
    }
    void checkForUpdates() override { calls.append(QStringLiteral("check")); }
    void checkForUpdatesInBackground() override { calls.append(QStringLiteral("backgroundCheck")); }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck; }

    // Changes the can-check state and tells the observers.
    void setCanCheck(bool value) {
        canCheck = value;
        for (ActionObservation* observer : observers_)
            observer->action();
    }
    int observerCount() const { return int(observers_.size()); }

private:
    struct ActionObservation final : Observation {
        ActionObservation(FakeSoftwareUpdateFramework* owner, std::function<void()> a)
            : owner(owner), action(std::move(a)) {}
        ~ActionObservation() override { owner->observers_.removeAll(this); }
        FakeSoftwareUpdateFramework* owner;
        std::function<void()> action;
    };
    QList<ActionObservation*> observers_;
};
