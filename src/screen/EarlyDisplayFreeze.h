#pragma once
#include "screen/DisplayGrabber.h"

#include <QList>
#include <QSemaphore>
#include <functional>
#include <memory>
#include <mutex>

// The grab of one display started before anything is shown. The grab is never
// cancelled; its result reaches every waiter, however late.
class EarlyDisplayFreeze : public std::enable_shared_from_this<EarlyDisplayFreeze> {
public:
    // Starts the grab at once on a thread of the freezes' own pool, so that a slow grab
    // never holds a thread of the shared pool that rendering needs.
    static std::shared_ptr<EarlyDisplayFreeze> start(CaptureDisplays& displays,
                                                     const DisplayGrabTarget& target);
    // Waits for every grab under way; shutdown calls it before the display backend goes.
    static void waitForAll();

    // Blocks until the grab has ended or the timeout has passed; none after a timeout
    // or a failed grab.
    std::optional<CapturedDisplay> wait(int timeoutMilliseconds);
    // Runs the handler once on the main thread after the grab has ended. No thread
    // waits for that: the grab's own thread hands the result over as it ends.
    void onCompletion(std::function<void(std::optional<CapturedDisplay>)> handler);

private:
    using Handler = std::function<void(std::optional<CapturedDisplay>)>;

    EarlyDisplayFreeze() = default;
    void finish(std::optional<CapturedDisplay> captured);
    static void post(Handler handler, std::optional<CapturedDisplay> captured);

    QSemaphore done_{0};
    // Written before done_ is released, read only after a successful acquire.
    std::optional<CapturedDisplay> captured_;
    // Handlers that came before the end of the grab; finished_ says it has ended.
    std::mutex mutex_;
    QList<Handler> handlers_;
    bool finished_ = false;
};
