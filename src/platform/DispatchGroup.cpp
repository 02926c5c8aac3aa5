#include "platform/DispatchGroup.h"

#include "platform/SerialQueue.h"

void DispatchGroup::enter() {
    std::lock_guard lock(mutex_);
    ++count_;
}

void DispatchGroup::leave() {
    std::vector<std::pair<SerialQueue*, std::function<void()>>> due;
    {
        std::lock_guard lock(mutex_);
        if (count_ <= 0)
            return;
        if (--count_ > 0)
            return;
        due.swap(waiting_);
        idle_.notify_all();
    }
    for (auto& [queue, task] : due)
        queue->async(std::move(task));
}

void DispatchGroup::notify(SerialQueue& queue, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (count_ > 0) {
            waiting_.emplace_back(&queue, std::move(task));
            return;
        }
    }
    queue.async(std::move(task));
}

void DispatchGroup::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return count_ == 0; });
}
