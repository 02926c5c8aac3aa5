#pragma once
#include "shared/settings/FeatureChoices.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <functional>
#include <memory>

class PersonSegmenter;
class QVideoFrame;
class Scheduler;
class SerialQueue;

// Turns camera frames into the camera bubble's image: at most one frame per 1/30 second
// (the newest waiting one), cropped to the bubble's shape with the user's zoom and pan,
// mirrored, converted and scaled in one pass, with the background blurred or removed
// behind the person. Works on its own serial queue "app.tovra.recording.camera.frames";
// finished images reach `onFrame` on the main thread.
//
// While the camera changes over to another quality it delivers dark frames for a moment:
// a hold (beginHold) keeps the last image and drops frames until one is bright enough
// again or the time budget runs out.
class RecordingCameraRenderer {
public:
    struct Parameters {
        QSize targetPixelSize = QSize(320, 320);
        // Height over width of the bubble's shape.
        double aspect = 1;
        // Clamped to 1...2.5 where used.
        double zoom = 1;
        // Each component clamped to -1...1 where used; 0 is centred.
        QPointF pan;
        bool mirrored = true;
        RecordingCameraBackground background = RecordingCameraBackground::none;
        bool operator==(const Parameters&) const = default;
    };
    using Log = std::function<void(const QString&)>;

    // `clock` gives the media time (its now() is read on any thread). Without a segmenter
    // blur and removal show the frame unchanged. `log` receives the diagnostic lines
    // (the capture diagnostics log by default), on any thread.
    RecordingCameraRenderer(const Scheduler& clock, std::unique_ptr<PersonSegmenter> segmenter, Log log = {});
    // Frames still waiting are dropped; images not yet handed to the main thread too.
    ~RecordingCameraRenderer();
    RecordingCameraRenderer(const RecordingCameraRenderer&) = delete;
    RecordingCameraRenderer& operator=(const RecordingCameraRenderer&) = delete;

    // Receives each finished image on the main thread. Set before frames arrive.
    std::function<void(const QImage&)> onFrame;

    // The frames queue.
    SerialQueue& queue();
    // One camera frame, from any thread. It waits for the queue; a newer frame arriving
    // meanwhile takes its place.
    void receive(const QVideoFrame& frame);
    // A frame handler for CameraSource::start that holds the renderer weakly: frames
    // that arrive after the renderer is gone are dropped.
    std::function<void(const QVideoFrame&)> frameHandler() const;

    // Main thread. Stores the parameters; during a hold the held frame is drawn again.
    void update(const Parameters& parameters);
    // Main thread. Starts a hold with the time budget.
    void beginHold(double timeoutSeconds);
    // Main thread, when the bubble goes: no further image reaches onFrame, and the held
    // frame and last image are dropped on the queue.
    void releaseHeldFrame();

    // The size of the last camera frame rendered (for panning); any thread.
    QSize sourceSize() const;
    Parameters parameters() const;
    bool isHolding() const;

    // The background blur for an image of that width.
    static double blurSigma(int targetWidth);

    // Frames less than this apart are dropped, and pauses longer than this are logged.
    static constexpr double minimumFrameInterval = 1.0 / 30.0;
    static constexpr double reportedGap = 0.15;

private:
    struct Core;
    std::shared_ptr<Core> core_;
    // Owned here, never by the core: the core may end on the queue's own thread.
    std::unique_ptr<SerialQueue> queue_;
};
