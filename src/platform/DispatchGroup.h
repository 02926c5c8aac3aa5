#pragma once
// Counts pieces of work in flight; when the last one leaves, the waiting notifications run
// on their queues and waiters wake.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class SerialQueue;

class DispatchGroup {
public:
    void enter();
    void leave();
    // Runs `task` on `queue` once nothing is in flight (at once when nothing is).
    void notify(SerialQueue& queue, std::function<void()> task);
    // Blocks until nothing is in flight.
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int count_ = 0;
    std::vector<std::pair<SerialQueue*, std::function<void()>>> waiting_;
};
