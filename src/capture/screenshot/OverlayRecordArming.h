#pragma once
#include "capture/screenshot/OverlayPart.h"

class RecordingArmedModel;

// A region or window armed for recording: the armed bar's choices, the camera and effect
// previews, and the start that hands the region on. Main thread only.
class OverlayRecordArming : public OverlayPart {
public:
    // Arming follows the region the completion chose for a recording, and installs the
    // region chrome and the armed bar; switching back to a screenshot starts the layers and
    // the editor again.
    OverlayRecordArming(ScreenshotOverlayView& view, OverlayCompositeLayers& layers,
                        OverlayCompletion& completion, OverlayRegionChrome& regionChrome,
                        OverlayToolbarPlacement& toolbar);

    RecordingArmedModel& armedModel();
    // Arms a region (no window) or a window.
    void beginRecordArming(const QRectF& rect, std::optional<quint32> windowID);
    // Hands the armed region on as the RecordStart report (record mode, a region, a window).
    void startRecordingFromArmed();
    // Shows, moves or ends the camera bubble over the armed region.
    void updateCameraPreview(bool enabled);
    // Shows, moves or ends the cursor effects over the armed region.
    void refreshEffectsPreview();
    // The armed bar's camera menu: opens once the bubble is shown, switching the camera on first.
    void presentCameraMenu();
    // Turns the armed region back into a screenshot region in the editor, rounded again.
    void switchToScreenshotMode();
    // Filled by the recording arming: the pointer lies on the armed camera bubble grown by 12 points.
    bool pointerOverArmedCameraPreview() const;

    RecordingArmedModel* recordFormatModel() const { return recordFormatModel_; }
    bool pendingCameraMenu() const { return pendingCameraMenu_; }

private:
    OverlayCompositeLayers& layers_;
    OverlayCompletion& completion_;
    OverlayRegionChrome& regionChrome_;
    OverlayToolbarPlacement& toolbar_;
    // The armed bar's choices, made on first use and kept for the overlay's life; owned
    // through Qt's parent chain.
    RecordingArmedModel* recordFormatModel_ = nullptr;
    bool pendingCameraMenu_ = false;
};
