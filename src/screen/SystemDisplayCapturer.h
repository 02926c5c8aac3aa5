#pragma once
#include "screen/DisplayCapturing.h"

#include <QSizeF>

class WindowServer;

// Display grabs: all displays at once through the first way, a failed one retried
// once through the second way. Window images through the window server.
class SystemDisplayCapturer final : public DisplayCapturing {
public:
    SystemDisplayCapturer(CaptureDisplays& displays, WindowServer& windows);

    QFuture<std::optional<CapturedDisplay>> capture(const CaptureScreen& screen) override;
    QFuture<std::optional<QImage>> captureWindow(quint32 windowID) override;
    std::shared_ptr<EarlyDisplayFreeze> beginEarlyFreeze(const CaptureScreen& screen) override;
    QFuture<QList<CapturedDisplay>> captureAllScreens() override;

    // A window image whose size is within 4 pixels of the window's frame × scale.
    static bool grabMatchesPickedWindow(const QSize& imagePixels, const QSizeF& windowPoints,
                                        double pixelScale);

private:
    // The second way for one display; its scale is the backing scale.
    std::optional<CapturedDisplay> grabAgain(const DisplayGrabTarget& target);

    WindowServer& windows_;
};
