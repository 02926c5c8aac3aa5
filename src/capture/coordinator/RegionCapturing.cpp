#include "capture/coordinator/RegionCapturing.h"

#include "capture/screenshot/RegionScreenshotController.h"

namespace {

class SharedRegionController final : public RegionCapturing {
public:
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
    void setReports(Reports reports) override {
        RegionScreenshotController& c = controller();
        c.onAnnotationResult = std::move(reports.onAnnotationResult);
        c.onScrollCaptureRequested = std::move(reports.onScrollCaptureRequested);
        c.onTranslationCardRequested = std::move(reports.onTranslationCardRequested);
        c.onAudioRecordRequested = std::move(reports.onAudioRecordRequested);
        c.onPresentationRequested = std::move(reports.onPresentationRequested);
        c.onTextCaptureRequested = std::move(reports.onTextCaptureRequested);
    }

private:
    static RegionScreenshotController& controller() { return RegionScreenshotController::shared(); }
};

} // namespace

RegionCapturing& RegionCapturing::shared() {
    static SharedRegionController regions;
    return regions;
}
