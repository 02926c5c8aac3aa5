#pragma once
// What the screenshot overlay asks of the recording interface while a region is armed for
// recording: the floating bar of recording choices, the camera bubble and the cursor
// effects over the region. The recording side implements it; the composition root makes
// one and hands it through the capture context. Without one an armed region shows no bar
// and no previews (Return starts, Escape cancels). Rectangles are global screen
// coordinates (points, origin at the bottom-left of the primary display). Main thread only.
#include "shared/ui/ToolbarDragModifier.h"

#include <functional>

class QRectF;
class QWidget;
class RecordingArmedModel;

class ArmedRecordingUI {
public:
    // What the armed bar's buttons do.
    struct BarActions {
        std::function<void()> onStart;
        std::function<void()> onCancel;
        std::function<void()> onSwitchToScreenshot;
        std::function<void()> onCameraMenu;
        // Moves the floating bar: total translation (x right, y down) and the first report.
        ToolbarDragModifier::OnDrag onDrag;
        std::function<void()> onDragEnded;
    };

    virtual ~ArmedRecordingUI() = default;

    // The bar's content over the model (which it observes); the overlay hosts it in its
    // floating container. A null widget means no bar.
    virtual QWidget* makeBar(RecordingArmedModel& model, BarActions actions) = 0;

    // True while the camera menu of an armed recording is open.
    virtual bool isCameraMenuOpen() const = 0;
    // True while a camera bubble is shown over an armed region.
    virtual bool hasCameraPreview() const = 0;
    // The bubble as the settings and the bubble's preferences set it up.
    virtual void showCameraPreview(const QRectF& region) = 0;
    virtual void updateCameraPreview(const QRectF& region) = 0;
    virtual void resumeCameraPreview(const QRectF& region) = 0;
    virtual void suspendCameraPreview() = 0;
    // Unless `force`, a preview being handed to a starting recording stays.
    virtual void endCameraPreview(bool force) = 0;
    // The recording about to start takes the bubble over.
    virtual void handOffCameraPreview() = 0;
    // At the pointer: the armed bar's camera button was just clicked.
    virtual void presentCameraMenu() = 0;
    // Moves the camera bubble to a corner of the region: 1 top left, 2 top right, 3 bottom
    // left, 4 bottom right; nothing without a bubble.
    virtual void moveCameraToCorner(int corner) = 0;

    // The cursor effects the user switched on, over the region; the keys are never shown.
    // Refreshing reads the effect settings again.
    virtual void refreshEffectsPreview(const QRectF& region) = 0;
    virtual void updateEffectsPreview(const QRectF& region) = 0;
    virtual void resumeEffectsPreview(const QRectF& region) = 0;
    virtual void suspendEffectsPreview() = 0;
    virtual void endEffectsPreview() = 0;
};
