#include "app/coordinator/RegionCapturing.h"

#include "capture/screenshot/RegionScreenshotController.h"

namespace {

class ControllerRegions final : public RegionCapturing {
public:
    explicit ControllerRegions(RegionScreenshotController& controller) : controller_(controller) {}
    void capture(ResultHandler onResult) override { controller().capture(std::move(onResult)); }
    void captureText(TextHandler onText) override { controller().captureText(std::move(onText)); }
    void translateRegion(TranslateHandler onImage) override {
        controller().translateRegion(std::move(onImage));
    }
    void pickScrollRegion(RegionHandler onPicked) override {
        controller().pickScrollRegion(std::move(onPicked));
    }
    void captureFullScreen(ResultHandler onResult) override {
        controller().captureFullScreen(std::move(onResult));
    }
    void setReportOutlet(ReportOutlet outlet) override { controller().setReportOutlet(std::move(outlet)); }

private:
    RegionScreenshotController& controller() const { return controller_; }

    RegionScreenshotController& controller_;
};

} // namespace

std::unique_ptr<RegionCapturing> RegionCapturing::over(RegionScreenshotController& controller) {
    return std::make_unique<ControllerRegions>(controller);
}
