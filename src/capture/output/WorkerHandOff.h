#pragma once
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <utility>

// Image work (decoding, encoding, reading a file) done on a worker thread, its result
// handed back to the main thread. The result always arrives on a later turn of the main
// loop, through the application object: whoever asked may be gone by then, so `done`
// checks its own liveness. Posted rather than chained with QFuture::then: Qt 6.4's
// continuation with a context object can run on a promise that is already gone.
namespace WorkerHandOff {

// `work` runs on the global pool and returns a value; `done(value)` runs on the main thread.
template <typename Work, typename Done> void run(Work work, Done done) {
    const QPointer<QCoreApplication> app(QCoreApplication::instance());
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done), app]() mutable {
        auto result = work();
        if (app)
            QMetaObject::invokeMethod(
                app.data(),
                [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
    });
}

} // namespace WorkerHandOff
