#pragma once
#include "platform/Clock.h"

#include <algorithm>
#include <mutex>
#include <vector>

// A clock that moves only when a test advances it. Due work runs on the advancing
// thread, in time order; work may schedule more work from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
        : start_(std::move(start)) {}

    QDateTime now() const override {
        std::lock_guard lock(mutex_);
        return start_.addMSecs(static_cast<qint64>(uptime_ * 1000.0));
    }
    double uptime() const override {
        std::lock_guard lock(mutex_);
        return uptime_;
    }
    void sleep(double seconds) override { advance(seconds); }

    Cancellable schedule(double afterSeconds, std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        auto item =
            std::make_shared<Item>(Item{uptime_ + std::max(afterSeconds, 0.0), order_++, std::move(work)});
        items_.push_back(item);
        return Cancellable([this, weak = std::weak_ptr<Item>(item)] {
            std::lock_guard lock(mutex_);
            if (const auto strong = weak.lock())
                strong->cancelled = true;
        });
    }

    // Moves time forward, running each due item at its own time.
    void advance(double seconds) {
        double end;
        {
            std::lock_guard lock(mutex_);
            end = uptime_ + seconds;
        }
        for (;;) {
            std::shared_ptr<Item> next;
            {
                std::lock_guard lock(mutex_);
                std::erase_if(items_, [](const auto& item) { return item->cancelled; });
                auto it = std::min_element(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
                    return a->due < b->due || (a->due == b->due && a->order < b->order);
                });
                if (it == items_.end() || (*it)->due > end) {
                    uptime_ = end;
                    return;
                }
                next = *it;
                items_.erase(it);
                uptime_ = std::max(uptime_, next->due);
            }
            next->work();
        }
    }

    int pendingCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(
            std::count_if(items_.begin(), items_.end(), [](const auto& i) { return !i->cancelled; }));
    }

private:
    struct Item {
        double due;
        quint64 order;
        std::function<void()> work;
        bool cancelled = false;
    };

    mutable std::mutex mutex_;
    QDateTime start_;
    double uptime_ = 0;
    quint64 order_ = 0;
    std::vector<std::shared_ptr<Item>> items_;
};
