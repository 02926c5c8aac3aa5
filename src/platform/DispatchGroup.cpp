#include "platform/DispatchGroup.h"

#include "platform/SerialQueue.h"

void DispatchGroup::enter() {
    std::lock_guard lock(mutex_);
    ++count_;
}

void DispatchGroup::leave() {
    std::lock_guard lock(mutex_);
    if (count_ <= 0 || --count_ > 0)
        return;
    // Queued before a waiter wakes, so that a task it then queues runs after them.
    for (auto& [queue, task] : waiting_)
        queue->async(std::move(task));
    waiting_.clear();
    idle_.notify_all();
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
