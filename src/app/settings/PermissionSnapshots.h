#pragma once
// Permission states asked off the main thread: the checks may block on the session bus,
// so a snapshot runs on a serial queue and arrives on the main thread. None is taken
// on the main thread, not even the first: until one arrives the states are unknown.
#include "diagnostics/SystemPermissions.h"

#include <QObject>
#include <memory>

class SerialQueue;

class PermissionSnapshots final : public QObject {
    Q_OBJECT
public:
    explicit PermissionSnapshots(QObject* parent = nullptr);
    ~PermissionSnapshots() override;

    // Asks for a new snapshot; `ready` follows on the main thread.
    void request();
    // Waits for the requests made so far (tests, shutdown).
    void waitForPending();
    // Empty until the first snapshot arrived.
    const QList<SystemPermissions::Row>& latest() const { return latest_; }
    bool hasSnapshot() const { return hasSnapshot_; }

signals:
    void ready(const QList<SystemPermissions::Row>& rows);

private:
    std::unique_ptr<SerialQueue> queue_;
    QList<SystemPermissions::Row> latest_;
    bool hasSnapshot_ = false;
    std::shared_ptr<bool> alive_;
};
