#include "scroll/ScrollCaptureBarModel.h"

void ScrollCaptureBarModel::setCapturedPoints(double points) {
    assign(capturedPoints_, points);
}

void ScrollCaptureBarModel::setPreview(const QImage& preview) {
    // A new snapshot every refresh: compared by identity, not by pixels.
    if (preview_.isNull() && preview.isNull())
        return;
    preview_ = preview;
    emit changed();
}

void ScrollCaptureBarModel::setReachedBottom(bool value) {
    assign(reachedBottom_, value);
}

void ScrollCaptureBarModel::setPaused(bool value) {
    assign(paused_, value);
}

void ScrollCaptureBarModel::setAwaitingPointer(bool value) {
    assign(awaitingPointer_, value);
}

void ScrollCaptureBarModel::setAutoMode(bool value) {
    assign(autoMode_, value);
}

void ScrollCaptureBarModel::setAutoAvailable(bool value) {
    assign(autoAvailable_, value);
}

void ScrollCaptureBarModel::setProgress(std::optional<double> value) {
    assign(progress_, value);
}

void ScrollCaptureBarModel::setSidebarDetected(bool value) {
    assign(sidebarDetected_, value);
}

void ScrollCaptureBarModel::setFixedBarIsToolbar(bool value) {
    assign(fixedBarIsToolbar_, value);
}
