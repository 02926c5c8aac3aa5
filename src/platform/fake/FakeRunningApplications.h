#pragma once
#include "platform/RunningApplications.h"

// Running programs as a test lists them.
class FakeRunningApplications final : public RunningApplications {
    Q_OBJECT
public:
    QList<RunningApplication> applications;

    QStringList bundleIdentifiers() const override {
        QStringList identifiers;
        for (const RunningApplication& application : applications)
            if (!identifiers.contains(application.bundleIdentifier))
                identifiers.append(application.bundleIdentifier);
        return identifiers;
    }
    QList<RunningApplication> instancesOf(const QString& bundleIdentifier) const override {
        QList<RunningApplication> instances;
        for (const RunningApplication& application : applications)
            if (application.bundleIdentifier == bundleIdentifier)
                instances.append(application);
        return instances;
    }
    bool announce(const QString&) override { return true; }
    void setApplications(const QList<RunningApplication>& list) {
        applications = list;
        emit changed();
    }
};
