#include "platform/linux/QtScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {
int milliseconds(double seconds) {
    if (!(seconds > 0))
        return 0;
    return static_cast<int>(std::lround(std::min(seconds * 1000.0, 2.0e9)));
}

ScheduledWork start(double seconds, bool repeats, std::function<void()> work) {
    auto state = std::make_shared<ScheduledWork::State>();
    auto* timer = new QTimer();
    if (auto* app = QCoreApplication::instance()) {
        // Owned by the application object on its thread, so that work still pending when it
        // ends (a repeating timer nobody cancelled) ends with it.
        if (QThread::currentThread() == app->thread())
            timer->setParent(app);
        else
            timer->moveToThread(app->thread());
    }
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeats);
    timer->setInterval(milliseconds(seconds));
    QPointer<QTimer> guard(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer, repeats, work = std::move(work)] {
        if (state->cancelled)
            return;
        if (!repeats) {
            state->finished = true;
            timer->deleteLater();
        }
        work();
    });
    state->onCancel = [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::AutoConnection);
    return ScheduledWork(state);
}
} // namespace

QtScheduler::QtScheduler() {
    clock_.start();
}

double QtScheduler::now() const {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

ScheduledWork QtScheduler::schedule(double delaySeconds, std::function<void()> work) {
    return start(delaySeconds, false, std::move(work));
}

ScheduledWork QtScheduler::repeat(double intervalSeconds, std::function<void()> work) {
    return start(intervalSeconds, true, std::move(work));
}
