#include "capture/screenshot/MainThreadWaker.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Pump {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::thread thread;
    std::atomic<int> wakeups{0};
    std::atomic<bool> running{false};
    // The application whose destruction already stops the pump.
    QPointer<QCoreApplication> hookedApp;

    ~Pump() { stop(); }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
        running = false;
    }

    void run(QAbstractEventDispatcher* dispatcher, Clock::time_point deadline, Clock::duration interval) {
        std::unique_lock lock(mutex);
        while (!stopping && Clock::now() < deadline) {
            // Only this thread's stop() and join keep the dispatcher alive here: the pump is
            // stopped before the application tears its dispatcher down.
            dispatcher->wakeUp();
            ++wakeups;
            changed.wait_for(lock, interval, [this] { return stopping; });
        }
        running = false;
    }
};

Pump& pumpState() {
    static Pump pump;
    return pump;
}

} // namespace

void MainThreadWaker::pump(double durationSeconds, double intervalSeconds) {
    Pump& pump = pumpState();
    pump.stop();
    pump.wakeups = 0;
    auto* app = QCoreApplication::instance();
    auto* dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!dispatcher || !(durationSeconds > 0))
        return;
    if (pump.hookedApp != app) {
        // The loop's end stops it early; post routines run first in the application's
        // destructor, while its dispatcher still exists, for an application that never
        // ran its loop. The routine list is emptied after each application.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { pumpState().stop(); });
        qAddPostRoutine([] { pumpState().stop(); });
        pump.hookedApp = app;
    }
    // Bounded, so that no argument overflows the clock or spins the thread.
    constexpr double aDay = 86400;
    const auto seconds = [](double value) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
    };
    const auto interval = seconds(intervalSeconds > 0.001 ? std::min(intervalSeconds, aDay) : 0.001);
    const auto deadline = Clock::now() + seconds(std::min(durationSeconds, aDay));
    pump.stopping = false;
    pump.running = true;
    pump.thread =
        std::thread([&pump, dispatcher, deadline, interval] { pump.run(dispatcher, deadline, interval); });
}

void MainThreadWaker::stop() {
    pumpState().stop();
}

bool MainThreadWaker::isRunning() {
    return pumpState().running;
}

int MainThreadWaker::wakeups() {
    return pumpState().wakeups;
}
