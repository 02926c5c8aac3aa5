#include "platform/linux/SystemClock.h"

#include <QThreadPool>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

struct Pending {
    std::mutex lock;
    bool cancelled = false;
    std::function<void()> work;
};

// One thread waits for the earliest due work and hands it to the thread pool, so slow
// work never delays other timers.
class TimerThread {
public:
    static TimerThread& instance() {
        // Never destroyed: work may still be scheduled while statics are torn down.
        static TimerThread* timer = new TimerThread;
        return *timer;
    }

    void add(SteadyTime due, std::shared_ptr<Pending> pending) {
        {
            std::lock_guard guard(mutex_);
            queue_.emplace(due, std::move(pending));
        }
        wake_.notify_one();
    }

private:
    TimerThread() {
        std::thread([this] { run(); }).detach();
    }

    void run() {
        std::unique_lock guard(mutex_);
        for (;;) {
            if (queue_.empty()) {
                wake_.wait(guard);
                continue;
            }
            const auto first = queue_.begin();
            if (std::chrono::steady_clock::now() < first->first) {
                wake_.wait_until(guard, first->first);
                continue;
            }
            std::shared_ptr<Pending> pending = first->second;
            queue_.erase(first);
            // Gone only while the process exits; nothing is due then.
            QThreadPool* pool = QThreadPool::globalInstance();
            if (!pool)
                continue;
            pool->start([pending] {
                {
                    std::lock_guard box(pending->lock);
                    if (pending->cancelled)
                        return;
                }
                pending->work();
            });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<SteadyTime, std::shared_ptr<Pending>> queue_;
};

std::chrono::steady_clock::duration toDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    seconds = std::min(seconds, 1e9);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

} // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

double SystemClock::uptime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(double seconds) {
    std::this_thread::sleep_for(toDuration(seconds));
}

Cancellable SystemClock::schedule(double afterSeconds, std::function<void()> work) {
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    TimerThread::instance().add(std::chrono::steady_clock::now() + toDuration(afterSeconds), pending);
    return Cancellable([pending] {
        std::lock_guard box(pending->lock);
        pending->cancelled = true;
    });
}
