#pragma once
#include "platform/PersonSegmenter.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QVideoFrame;

// Whether a camera may be opened: the camera opened (authorized), the system refused it
// (denied: no permission on the device node), or there is no such camera (unavailable).
enum class CameraAccess { authorized, denied, unavailable };

// One running capture of one camera. Destroying it stops the camera and waits until it
// has stopped (a moment for a real camera): owners that must not wait destroy it on a
// worker queue.
class CameraCapture {
public:
    virtual ~CameraCapture() = default;
    // Asks for frames of about this size (the nearest the camera offers) without stopping
    // the capture; frames may be dark for a moment while the camera changes over.
    virtual void setResolution(QSize wanted) = 0;
    // The size of the frames now asked of the camera; empty before it is known.
    virtual QSize resolution() const = 0;
};

// Cameras as frame sources. Camera ids and names are those of CaptureDevices::cameras().
class CameraSource {
public:
    // Called on the camera's own thread for every frame, so it must not block for long.
    using FrameHandler = std::function<void(const QVideoFrame&)>;
    // Called once, on the camera's thread, when the capture cannot start or stops by itself.
    using FailureHandler = std::function<void(const QString& reason)>;

    virtual ~CameraSource() = default;

    // Whether the camera with that id (any camera when empty) can be opened now. Blocks
    // briefly while the device is asked: call it off the main thread.
    virtual CameraAccess access(const QString& deviceID) const = 0;
    // Starts the camera with that id, or the first camera when the id is empty or names
    // no camera, asking for frames of about `resolution`. Frames and the failure come
    // through the handlers until the capture is destroyed; none afterwards. Call it on the
    // main thread: it finds the camera among the system's media devices, which live there.
    virtual std::unique_ptr<CameraCapture> start(const QString& deviceID, QSize resolution,
                                                 FrameHandler onFrame, FailureHandler onFailure) = 0;
    // A new person segmenter for the frames of a capture (one per frame renderer).
    virtual std::unique_ptr<PersonSegmenter> makePersonSegmenter() const = 0;
};
