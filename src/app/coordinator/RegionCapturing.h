#pragma once
// The region-screenshot sessions as the coordinator starts them, and the one outlet for the
// reports of a running session that no entry asked for. over() adapts the program's region
// controller.
#include "capture/screenshot/RegionScreenshotReport.h"
#include "editor/session/AnnotationAction.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class RegionScreenshotController;

class RegionCapturing {
public:
    using ResultHandler = std::function<void(const AnnotationResult&, std::optional<QRectF>)>;
    using TextHandler = std::function<void(const QString&)>;
    using RegionHandler = std::function<void(const QRectF&, std::optional<quint32>)>;
    using TranslateHandler = std::function<void(const QImage&, const QRectF&)>;

    using ReportOutlet = std::function<void(const RegionScreenshotReport::Any&)>;

    virtual ~RegionCapturing() = default;
    // Each starts a session unless one runs.
    virtual void capture(ResultHandler onResult) = 0;
    virtual void captureText(TextHandler onText) = 0;
    virtual void translateRegion(TranslateHandler onImage) = 0;
    virtual void pickScrollRegion(RegionHandler onPicked) = 0;
    // The display under the pointer as a copied capture, without an overlay.
    virtual void captureFullScreen(ResultHandler onResult) = 0;
    virtual void setReportOutlet(ReportOutlet outlet) = 0;

    // The sessions of the program's region controller, which must outlive the result.
    static std::unique_ptr<RegionCapturing> over(RegionScreenshotController& controller);
};
