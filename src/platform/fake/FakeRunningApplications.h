#pragma once
#include "platform/RunningApplications.h"

// Running programs as a test lists them.
class FakeRunningApplications final : public RunningApplications {
    Q_OBJECT
public:
    QList<RunningApplication> applications;

    QStringList applicationIDs() const override {
        QStringList identifiers;
        for (const RunningApplication& application : applications)
            if (!identifiers.contains(application.applicationID))
                identifiers.append(application.applicationID);
        return identifiers;
    }
    QList<RunningApplication> instancesOf(const QString& applicationID) const override {
        QList<RunningApplication> instances;
        for (const RunningApplication& application : applications)
            if (application.applicationID == applicationID)
                instances.append(application);
        return instances;
    }
    bool announce(const QString&) override { return true; }
    void setApplications(const QList<RunningApplication>& list) {
        applications = list;
        emit changed();
    }
};
