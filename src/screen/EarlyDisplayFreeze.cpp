#include "screen/EarlyDisplayFreeze.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace {

// Holds no platform reference: only the threads the grabs run on.
QThreadPool& freezePool() {
    static QThreadPool pool;
    static const bool sized = [] {
        // One grab per display; enough threads that each starts at once.
        pool.setMaxThreadCount(std::max(8, QThread::idealThreadCount()));
        return true;
    }();
    static_cast<void>(sized);
    return pool;
}

} // namespace

std::shared_ptr<EarlyDisplayFreeze> EarlyDisplayFreeze::start(CaptureDisplays& displays,
                                                              const DisplayGrabTarget& target) {
    std::shared_ptr<EarlyDisplayFreeze> freeze(new EarlyDisplayFreeze);
    CaptureDisplays* source = &displays;
    // Joined at shutdown (waitForAll) before the display backend goes.
    freezePool().start([freeze, source, target] {
        auto grabbed = DisplayGrabber::grab(*source, {target});
        freeze->finish(grabbed.front());
    });
    return freeze;
}

void EarlyDisplayFreeze::waitForAll() {
    freezePool().waitForDone();
}

std::optional<CapturedDisplay> EarlyDisplayFreeze::wait(int timeoutMilliseconds) {
    if (!done_.tryAcquire(1, std::max(0, timeoutMilliseconds)))
        return std::nullopt;
    // Put the count back so that every later waiter passes at once.
    done_.release();
    return captured_;
}

void EarlyDisplayFreeze::finish(std::optional<CapturedDisplay> captured) {
    captured_ = std::move(captured);
    QList<Handler> handlers;
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        handlers.swap(handlers_);
    }
    done_.release();
    for (Handler& handler : handlers)
        post(std::move(handler), captured_);
}

void EarlyDisplayFreeze::onCompletion(Handler handler) {
    {
        std::lock_guard lock(mutex_);
        if (!finished_) {
            handlers_.append(std::move(handler));
            return;
        }
    }
    post(std::move(handler), captured_);
}

void EarlyDisplayFreeze::post(Handler handler, std::optional<CapturedDisplay> captured) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handler = std::move(handler), captured = std::move(captured)] { handler(captured); },
        Qt::QueuedConnection);
}
