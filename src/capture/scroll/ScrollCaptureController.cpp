#include "capture/scroll/ScrollCaptureController.h"

#include "capture/screen/ScreenshotDiagnostics.h"

namespace {

class LoggingScrollCapture final : public ScrollCaptureController {
public:
    void start(const QRectF& rect, std::optional<quint32> windowID, ResultHandler onResult) override {
        ScreenshotDiagnostics::log(QStringLiteral("scroll capture picked %1,%2 %3x%4 window=%5")
                                       .arg(rect.x())
                                       .arg(rect.y())
                                       .arg(rect.width())
                                       .arg(rect.height())
                                       .arg(windowID ? QString::number(*windowID) : QStringLiteral("none")));
        if (onResult)
            onResult(std::nullopt, 1, true);
    }
};

} // namespace

std::unique_ptr<ScrollCaptureController> ScrollCaptureController::makeLogging() {
    return std::make_unique<LoggingScrollCapture>();
}
