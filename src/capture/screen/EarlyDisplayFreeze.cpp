#include "capture/screen/EarlyDisplayFreeze.h"

#include <QCoreApplication>
#include <QThreadPool>

std::shared_ptr<EarlyDisplayFreeze> EarlyDisplayFreeze::start(CaptureDisplays& displays,
                                                              const DisplayGrabTarget& target) {
    std::shared_ptr<EarlyDisplayFreeze> freeze(new EarlyDisplayFreeze);
    CaptureDisplays* source = &displays;
    // A reserved thread of the shared pool starts at once however busy the pool is, and the
    // pool is joined at shutdown before the display backend goes, as every capture job is.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->reserveThread();
    pool->startOnReservedThread([freeze, source, target] {
        auto grabbed = DisplayGrabber::grab(*source, {target});
        freeze->finish(grabbed.front());
    });
    return freeze;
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
