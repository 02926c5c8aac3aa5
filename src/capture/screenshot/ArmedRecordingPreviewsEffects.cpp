#include "capture/overlays/RecordingEffectsController.h"
#include "capture/screenshot/ArmedRecordingPreviews.h"
#include "platform/PlatformServices.h"

namespace {

RecordingEffectsController::Services previewServices(PlatformServices& platform) {
    return {platform.preferencesStore(),     platform.screens(),         platform.panelWindows(),
            platform.windowFocusGrab(),      platform.scheduler(),       platform.globalPointerEvents(),
            platform.globalKeyboardEvents(), platform.secureInputFocus()};
}

} // namespace

void ArmedRecordingPreviews::refreshEffectsPreview(const QRectF& regionRect, PlatformServices& services) {
    RecordingEffectsController::refreshArmedPreview(regionRect, previewServices(services));
}

void ArmedRecordingPreviews::updateEffectsPreview(const QRectF& regionRect) {
    RecordingEffectsController::updateArmedPreview(regionRect);
}

void ArmedRecordingPreviews::resumeEffectsPreview(const QRectF& regionRect) {
    RecordingEffectsController::resumeArmedPreview(regionRect);
}

void ArmedRecordingPreviews::suspendEffectsPreview() {
    RecordingEffectsController::suspendArmedPreview();
}

void ArmedRecordingPreviews::endEffectsPreview() {
    RecordingEffectsController::endArmedPreview();
}
