#pragma once
#include "platform/CameraSource.h"

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QRectF>
#include <QVideoFrame>
#include <QVideoFrameFormat>

// Cameras as a test scripts them. A started capture delivers only the frames a test
// pushes through deliver(), synchronously on the calling thread; scripted failures reach
// the capture's failure handler. frame() makes frames in the formats cameras deliver.
class FakeCameraSource final : public CameraSource {
public:
    FakeCameraSource();
    ~FakeCameraSource() override;

    // What access() answers for an id (authorized for every id not set).
    void setAccess(const QString& deviceID, CameraAccess access);
    // The next start() fails at once with this reason (empty: starts normally).
    void setStartFailure(QString reason);
    // The face box (0…1 of the image) the segmenters made here find; none: no face.
    void setFace(std::optional<QRectF> unitFace);

    // Pushes one frame to every running capture; false when none runs.
    bool deliver(const QVideoFrame& frame);
    // Makes every running capture fail with the reason.
    void failRunning(const QString& reason);
    int runningCaptures() const;
    // The id and resolution of the last start() and the last resolution asked of any capture.
    QString lastStartedID() const;
    QSize lastResolution() const;

    CameraAccess access(const QString& deviceID) const override;
    std::unique_ptr<CameraCapture> start(const QString& deviceID, QSize resolution, FrameHandler onFrame,
                                         FailureHandler onFailure) override;
    std::unique_ptr<PersonSegmenter> makePersonSegmenter() const override;

    // A frame of the size filled with `colour` (its left half, and `right` on the right
    // half when given) in one of the formats YUYV, UYVY, NV12, YUV420P, YV12, BGRA8888,
    // BGRX8888, RGBA8888 or Y8, with BT.601 video-range YUV.
    static QVideoFrame frame(QVideoFrameFormat::PixelFormat format, QSize size, QColor colour,
                             std::optional<QColor> right = std::nullopt);
    // A frame made from an image (BGRA8888).
    static QVideoFrame frameFromImage(const QImage& image);

private:
    struct Capture;
    struct State;
    std::shared_ptr<State> state_;
};
