#pragma once
#include "platform/Scheduler.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// A clock that moves only when a test advances it. While installed it also drives
// every Qt animation (fades, slides), so animated state is reached by advancing time.
class ManualScheduler final : public Scheduler {
public:
    ManualScheduler() { driver_.install(); }
    ~ManualScheduler() override { driver_.uninstall(); }

    double now() const override { return now_; }

    ScheduledWork schedule(double delaySeconds, std::function<void()> work) override {
        return add(delaySeconds, 0, std::move(work));
    }
    ScheduledWork repeat(double intervalSeconds, std::function<void()> work) override {
        return add(intervalSeconds, std::max(intervalSeconds, 1e-6), std::move(work));
    }

    // Moves the clock forward, running due work in time order and stepping the
    // animations at least every 1/60 second. Posted events are delivered at each step,
    // as Qt starts animations from its event loop.
    void advance(double seconds) {
        const double end = now_ + seconds;
        for (;;) {
            QCoreApplication::sendPostedEvents();
            auto next = nextDue();
            if (next && next->due <= now_) {
                run(*next);
                continue;
            }
            if (now_ >= end)
                break;
            double target = std::min(end, now_ + 1.0 / 60.0);
            if (next)
                target = std::min(target, next->due);
            now_ = target;
            driver_.step(now_);
        }
        QCoreApplication::sendPostedEvents();
    }

    // Pending (not cancelled, not yet run) work items.
    int pendingCount() const {
        return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& item) {
            return !item.state->cancelled && !item.state->finished;
        }));
    }

private:
    struct Item {
        double due;
        double interval;
        quint64 order;
        std::function<void()> work;
        std::shared_ptr<ScheduledWork::State> state;
    };

    // Reports time since it was started, as Qt's animation timer expects of a driver.
    class Driver final : public QAnimationDriver {
    public:
        qint64 elapsed() const override { return nowMs_ - startMs_; }
        void step(double seconds) {
            nowMs_ = static_cast<qint64>(std::llround(seconds * 1000.0));
            if (isRunning())
                advance();
        }

    protected:
        void start() override {
            startMs_ = nowMs_;
            QAnimationDriver::start();
        }

    private:
        qint64 nowMs_ = 0;
        qint64 startMs_ = 0;
    };

    ScheduledWork add(double delay, double interval, std::function<void()> work) {
        auto state = std::make_shared<ScheduledWork::State>();
        items_.push_back({now_ + std::max(delay, 0.0), interval, order_++, std::move(work), state});
        return ScheduledWork(state);
    }

    std::optional<Item> nextDue() {
        std::erase_if(items_, [](const Item& item) { return item.state->cancelled || item.state->finished; });
        auto it = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (it == items_.end())
            return std::nullopt;
        return *it;
    }

    void run(const Item& item) {
        auto it =
            std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.order == item.order; });
        if (it == items_.end())
            return;
        if (it->interval > 0) {
            it->due += it->interval;
        } else {
            it->state->finished = true;
        }
        auto work = it->work;
        work();
    }

    double now_ = 0;
    quint64 order_ = 0;
    std::vector<Item> items_;
    Driver driver_;
};
