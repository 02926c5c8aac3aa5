#pragma once
#include "platform/CaptureDevices.h"

#include <QFuture>
#include <QList>

// The camera bubble of a recording. For now: the cameras it can show and whether one
// is ready, both through the installed capture devices.
class RecordingCameraController {
public:
    // The cameras in node order. Blocks while the devices are asked: call it on a worker,
    // or read the lists with CaptureDevices::readLists.
    static QList<CaptureDevice> availableCameras();
    // Whether the camera with that id (any camera when empty) opens for capture; asked on
    // a worker. There is no per-program camera grant here to ask the user for.
    static QFuture<bool> prepareCamera(const QString& deviceID = {});
};
