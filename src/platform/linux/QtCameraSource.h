#pragma once
#include "platform/CameraSource.h"

#include <QList>
#include <QVideoFrameFormat>

// Cameras through Qt Multimedia (GStreamer's V4L2 source underneath): each capture runs a
// QCamera into a QVideoSink on a thread of its own named "app.tovra.recording.camera".
// Ids are CaptureDevices' (the stable by-id name of the V4L2 node); the camera opened is
// the one whose device path is that node's.
class QtCameraSource final : public CameraSource {
public:
    // A way the camera can deliver frames.
    struct Mode {
        QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::Format_Invalid;
        QSize resolution;
        float maximumFrameRate = 0;
    };

    // The folder searched for video devices ("/dev" outside tests).
    explicit QtCameraSource(QString deviceFolder = QStringLiteral("/dev"));

    CameraAccess access(const QString& deviceID) const override;
    std::unique_ptr<CameraCapture> start(const QString& deviceID, QSize resolution, FrameHandler onFrame,
                                         FailureHandler onFailure) override;
    std::unique_ptr<PersonSegmenter> makePersonSegmenter() const override;

    // The mode to ask for: one that covers `wanted` (else the largest), at 24 frames a
    // second or more where there is one; among covering modes uncompressed before
    // compressed, then the smallest. -1 when there are no modes.
    static int chooseMode(const QList<Mode>& modes, QSize wanted);

    // The device node of the camera with that id (the first camera for an empty id or an
    // id that names none); empty when there is no camera.
    QString nodePath(const QString& deviceID) const;

private:
    QString deviceFolder_;
};
