#include "platform/SerialQueue.h"

#include <QtGlobal>
#include <pthread.h>

// The thread starts with the first task: a queue that is never used costs no thread, and a
// process that forks before using it forks no thread of its own.
SerialQueue::SerialQueue(QString label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { run(); });
            workerId_ = worker_.get_id();
        }
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& task) {
    Q_ASSERT_X(!isCurrent(), "SerialQueue::sync", "called from the queue's own thread");
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void SerialQueue::run() {
    // Thread names are limited to 15 bytes; the label's end is its most telling part.
    const QByteArray name = label_.toUtf8().right(15);
    pthread_setname_np(pthread_self(), name.constData());
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}
