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

std::optional<CaptureDevice> CaptureDevices::chosenCamera(const QList<CaptureDevice>& cameras,
                                                          const std::optional<QString>& storedID) {
    if (cameras.isEmpty())
        return std::nullopt;
    if (storedID)
        for (const CaptureDevice& camera : cameras)
            if (camera.id == *storedID)
                return camera;
    return cameras.first();
}

bool CaptureDevices::prepareChosenCamera(const CaptureDevices& devices,
                                         const std::optional<QString>& storedID) {
    const std::optional<CaptureDevice> camera = chosenCamera(devices.cameras(), storedID);
    return camera && devices.prepareCamera(camera->id);
}

QFuture<bool> CaptureDevices::prepareChosenCameraAsync(std::shared_ptr<const CaptureDevices> devices,
                                                       std::optional<QString> storedID) {
    return QtConcurrent::run([devices = std::move(devices), storedID = std::move(storedID)] {
        return prepareChosenCamera(*devices, storedID);
    });
}
