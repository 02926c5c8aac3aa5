#pragma once
// The scrolling-capture session as the capture coordinator starts it. Least interface
// until the session arrives: the stand-in from makeLogging() logs the region and reports a
// cancelled session.
#include <QByteArray>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class ScrollCaptureController {
public:
    // The stitched PNG (none when nothing was captured), its pixels per point, and
    // whether the user cancelled.
    using ResultHandler = std::function<void(std::optional<QByteArray> png, double scale, bool canceled)>;

    virtual ~ScrollCaptureController() = default;
    // Captures the region (global screen coordinates) of the window while it scrolls.
    virtual void start(const QRectF& screenRect, std::optional<quint32> windowID, ResultHandler onResult) = 0;

    // The stand-in the composition root makes until the session exists.
    static std::unique_ptr<ScrollCaptureController> makeLogging();
};
