#pragma once
#include "platform/RunningApplications.h"

// Programs announce themselves by owning a session-bus name equal to their bundle
// identifier; further copies queue behind the first owner.
class SessionBusRunningApplications final : public RunningApplications {
    Q_OBJECT
public:
    // The user's session bus.
    SessionBusRunningApplications();
    // A bus at the given address, with a connection of its own.
    explicit SessionBusRunningApplications(const QString& busAddress);
    ~SessionBusRunningApplications() override;

    bool isConnected() const;
    QStringList applicationIDs() const override;
    QList<RunningApplication> instancesOf(const QString& applicationID) const override;
    bool announce(const QString& applicationID) override;

private:
    void watch();

    QString connectionName_;
};
