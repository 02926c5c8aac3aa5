#include "platform/linux/QtScheduler.h"

#include <QCoreApplication>
#include <QPointer>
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
    if (auto* app = QCoreApplication::instance())
        timer->moveToThread(app->thread());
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
    // Parented to the application on its own thread, so work still pending when the
    // application quits goes with it instead of outliving it.
    QMetaObject::invokeMethod(
        timer,
        [guard] {
            if (!guard)
                return;
            if (auto* app = QCoreApplication::instance(); app && !guard->parent())
                guard->setParent(app);
            guard->start();
        },
        Qt::AutoConnection);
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
