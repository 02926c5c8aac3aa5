#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// One running copy of a program of the product family.
struct RunningApplication {
    QString applicationID;
    qint64 processIdentifier = 0;
    // The folder holding its executable; none when unreadable.
    std::optional<QString> bundlePath;

    bool operator==(const RunningApplication&) const = default;
};

// The programs of the product family that run in this session. Each program
// announces itself under its application id.
class RunningApplications : public QObject {
    Q_OBJECT
public:
    ~RunningApplications() override = default;
    // The application ids announced now, in the system's order.
    virtual QStringList applicationIDs() const = 0;
    // Every running copy announced under the identifier.
    virtual QList<RunningApplication> instancesOf(const QString& applicationID) const = 0;
    // Makes this process known under its identifier; false when that failed.
    virtual bool announce(const QString& applicationID) = 0;

signals:
    // A program started or quit.
    void changed();
};
