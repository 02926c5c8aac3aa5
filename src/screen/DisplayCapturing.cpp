#include "screen/DisplayCapturing.h"

#include <QtConcurrent/QtConcurrentRun>

QFuture<std::optional<QImage>> DisplayCapturing::captureWindow(quint32) {
    return QtFuture::makeReadyFuture(std::optional<QImage>());
}

std::shared_ptr<EarlyDisplayFreeze> DisplayCapturing::beginEarlyFreeze(const CaptureScreen&) {
    return nullptr;
}

QFuture<QList<CapturedDisplay>> DisplayCapturing::captureAllScreens() {
    return QtConcurrent::run([this] {
        QList<CapturedDisplay> result;
        for (const CaptureScreen& screen : displays_.screens())
            if (auto one = capture(screen).result())
                result.append(*one);
        return result;
    });
}

QFuture<std::optional<CapturedDisplay>> DisplayCapturing::captureScreenUnderCursor() {
    const QList<CaptureScreen> screens = displays_.screens();
    const QPointF pointer = displays_.pointerLocation();
    for (const CaptureScreen& screen : screens) {
        // Bottom-left origin: the top edge belongs to the screen, the bottom edge not.
        const QRectF& f = screen.frame;
        if (pointer.x() >= f.left() && pointer.x() < f.right() && pointer.y() > f.top() &&
            pointer.y() <= f.bottom())
            return capture(screen);
    }
    if (screens.isEmpty())
        return QtFuture::makeReadyFuture(std::optional<CapturedDisplay>());
    return capture(screens.first());
}

QList<CapturedDisplay> DisplayCapturing::captureAllScreensSynchronously() {
    QList<CapturedDisplay> result;
    for (auto& slot : DisplayGrabber::grab(displays_, DisplayGrabber::targets(displays_)))
        if (slot)
            result.append(std::move(*slot));
    return result;
}
