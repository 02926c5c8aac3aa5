#include "platform/CaptureDevices.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

void CaptureDevices::readLists(std::shared_ptr<const CaptureDevices> devices, QObject* context,
                               std::function<void(const Lists&)> apply) {
    // A watcher owned by the receiver, rather than a continuation with a context: the
    // watcher goes with the receiver, so a late result finds no one and is dropped.
    auto* watcher = new QFutureWatcher<Lists>(context);
    QObject::connect(watcher, &QFutureWatcher<Lists>::finished, watcher, [watcher, apply = std::move(apply)] {
        watcher->deleteLater();
        if (apply)
            apply(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([devices = std::move(devices)] {
        return Lists{devices->microphones(), devices->cameras()};
    }));
}

QFuture<bool> CaptureDevices::prepareCameraAsync(std::shared_ptr<const CaptureDevices> devices,
                                                 const QString& id) {
    return QtConcurrent::run([devices = std::move(devices), id] { return devices->prepareCamera(id); });
}
