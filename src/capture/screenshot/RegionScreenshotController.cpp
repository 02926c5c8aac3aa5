// The region capture session's entries and where its one report goes.
#include "capture/screenshot/RegionScreenshotController.h"

#include "capture/screenshot/RegionScreenshotFreezer.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "screen/DisplayCapturing.h"

#include <QPointer>

RegionScreenshotController::RegionScreenshotController(const CaptureContext& context,
                                                       std::unique_ptr<DisplayCapturing> capturer,
                                                       QObject* parent)
    : QObject(parent), context_(context) {
    CaptureDisplays& displays = capturer->displays();
    // Whenever the overlays close, the chrome hidden for the grabs comes back.
    presenter_ = std::make_unique<RegionScreenshotPresenter>(context_, displays, [this] {
        if (freezer_)
            freezer_->restoreChrome();
    });
    freezer_ = std::make_unique<RegionScreenshotFreezer>(context_, std::move(capturer), *presenter_);
}

RegionScreenshotController::~RegionScreenshotController() = default;

void RegionScreenshotController::start(Mode mode) {
    QPointer<RegionScreenshotController> self(this);
    freezer_->begin(mode, [self, mode](const RegionScreenshotReport::Any& report) {
        if (self && self->receiver_)
            self->receiver_(report, mode);
    });
}

void RegionScreenshotController::captureFullScreen() {
    // The grab's reply may outlive this controller: the receiver goes with it.
    freezer_->captureFullScreen([receiver = receiver_](const RegionScreenshotReport::Any& report) {
        if (receiver)
            receiver(report, std::nullopt);
    });
}

void RegionScreenshotController::prepareWindows() {
    presenter_->prepareWindows();
}
