#pragma once
// A serial dispatch queue: one worker thread that runs its tasks in order.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SerialQueue {
public:
    explicit SerialQueue(QString label);
    // Runs the tasks already queued, then ends the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return label_; }
    void async(std::function<void()> task);
    // Runs the task on the queue and waits for it. Calling it from the queue itself
    // would wait forever: that is a programming error (asserted in debug builds; run
    // in place otherwise).
    void sync(const std::function<void()>& task);
    bool isCurrent() const { return std::this_thread::get_id() == workerId_.load(); }

private:
    void run();

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
    // Set once the thread starts, read from any thread.
    std::atomic<std::thread::id> workerId_{};
};
