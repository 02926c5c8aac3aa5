#include "capture/screen/EarlyDisplayFreeze.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

std::shared_ptr<EarlyDisplayFreeze> EarlyDisplayFreeze::start(CaptureDisplays& displays,
                                                              const DisplayGrabTarget& target) {
    std::shared_ptr<EarlyDisplayFreeze> freeze(new EarlyDisplayFreeze);
    CaptureDisplays* source = &displays;
    QThread* thread = QThread::create([freeze, source, target] {
        auto grabbed = DisplayGrabber::grab(*source, {target});
        freeze->captured_ = grabbed.front();
        freeze->done_.release();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::TimeCriticalPriority);
    return freeze;
}

std::optional<CapturedDisplay> EarlyDisplayFreeze::wait(int timeoutMilliseconds) {
    if (!done_.tryAcquire(1, std::max(0, timeoutMilliseconds)))
        return std::nullopt;
    // Put the count back so that every later waiter passes at once.
    done_.release();
    return captured_;
}

void EarlyDisplayFreeze::onCompletion(std::function<void(std::optional<CapturedDisplay>)> handler) {
    auto self = shared_from_this();
    QThreadPool::globalInstance()->start([self, handler = std::move(handler)] {
        self->done_.acquire();
        self->done_.release();
        std::optional<CapturedDisplay> result = self->captured_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handler, result] { handler(result); }, Qt::QueuedConnection);
    });
}
