#pragma once
#include "capture/screen/DisplayGrabber.h"

#include <QSemaphore>
#include <functional>
#include <memory>

// The grab of one display started before anything is shown. The grab is never
// cancelled; its result reaches every waiter, however late.
class EarlyDisplayFreeze : public std::enable_shared_from_this<EarlyDisplayFreeze> {
public:
    // Starts the grab at once on a background thread of the highest priority.
    static std::shared_ptr<EarlyDisplayFreeze> start(CaptureDisplays& displays,
                                                     const DisplayGrabTarget& target);

    // Blocks until the grab has ended or the timeout has passed; none after a timeout
    // or a failed grab.
    std::optional<CapturedDisplay> wait(int timeoutMilliseconds);
    // Runs the handler once on the main thread after the grab has ended.
    void onCompletion(std::function<void(std::optional<CapturedDisplay>)> handler);

private:
    EarlyDisplayFreeze() = default;

    QSemaphore done_{0};
    // Written before done_ is released, read only after a successful acquire.
    std::optional<CapturedDisplay> captured_;
};
