#include "scroll/ScrollCaptureHUDModel.h"

void ScrollCaptureHUDModel::setCapturedPoints(double points) {
    assign(capturedPoints_, points);
}

void ScrollCaptureHUDModel::setPreview(const QImage& preview) {
    // A new snapshot every refresh: compared by identity, not by pixels.
    if (preview_.isNull() && preview.isNull())
        return;
    preview_ = preview;
    emit changed();
}

void ScrollCaptureHUDModel::setReachedBottom(bool value) {
    assign(reachedBottom_, value);
}

void ScrollCaptureHUDModel::setPaused(bool value) {
    assign(paused_, value);
}

void ScrollCaptureHUDModel::setAwaitingPointer(bool value) {
    assign(awaitingPointer_, value);
}

void ScrollCaptureHUDModel::setAutoMode(bool value) {
    assign(autoMode_, value);
}

void ScrollCaptureHUDModel::setAutoAvailable(bool value) {
    assign(autoAvailable_, value);
}

void ScrollCaptureHUDModel::setProgress(std::optional<double> value) {
    assign(progress_, value);
}

void ScrollCaptureHUDModel::setSidebarDetected(bool value) {
    assign(sidebarDetected_, value);
}

void ScrollCaptureHUDModel::setFixedBarIsToolbar(bool value) {
    assign(fixedBarIsToolbar_, value);
}
