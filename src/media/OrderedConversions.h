#pragma once
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

// Runs frame conversions on a bounded number of threads and hands their results to
// `write` strictly in frame order (0, 1, 2, ...), whatever order they finish in.
// `write` runs only on the thread that calls submit() and finish(); an exception it
// throws, or one thrown by a conversion, comes out of that call. Destroying the
// object skips conversions that have not started and waits for the running ones.
template <class Result> class OrderedConversions {
public:
    using Conversion = std::function<Result()>;
    using Writer = std::function<void(int index, Result&& result)>;

    // One core is left to the thread that reads and writes, but never fewer than two workers.
    static int defaultWorkerCount() { return std::max(QThread::idealThreadCount() - 1, 2); }

    OrderedConversions(int workers, Writer write)
        : m_workers(std::max(workers, 1)), m_write(std::move(write)) {
        m_pool.setMaxThreadCount(m_workers);
    }

    ~OrderedConversions() {
        m_cancelled = true;
        m_pool.waitForDone();
    }

    OrderedConversions(const OrderedConversions&) = delete;
    OrderedConversions& operator=(const OrderedConversions&) = delete;

    // Frames must be submitted as 0, 1, 2, ... At most `workers` are converted at once:
    // when that many are in flight, one finished conversion is handled first.
    void submit(int index, Conversion convert) {
        while (m_inFlight >= m_workers)
            handleOne();
        ++m_inFlight;
        m_pool.start([this, index, convert = std::move(convert)] {
            Finished finished{index, std::nullopt, nullptr};
            if (m_cancelled) {
                finished.error = std::make_exception_ptr(Cancelled{});
            } else {
                try {
                    finished.result.emplace(convert());
                } catch (...) {
                    finished.error = std::current_exception();
                }
            }
            std::lock_guard lock(m_mutex);
            m_finished.push_back(std::move(finished));
            m_ready.notify_one();
        });
    }

    // Waits for every conversion in flight and writes what they made.
    void finish() {
        while (m_inFlight > 0)
            handleOne();
    }

    int written() const { return m_nextToWrite; }
    int workers() const { return m_workers; }

private:
    struct Cancelled : std::exception {
        const char* what() const noexcept override { return "conversion cancelled"; }
    };
    struct Finished {
        int index;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    void handleOne() {
        Finished finished = [this] {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_finished.empty(); });
            Finished first = std::move(m_finished.front());
            m_finished.pop_front();
            return first;
        }();
        --m_inFlight;
        if (finished.error)
            std::rethrow_exception(finished.error);
        m_waiting.emplace(finished.index, std::move(*finished.result));
        for (auto next = m_waiting.find(m_nextToWrite); next != m_waiting.end();
             next = m_waiting.find(m_nextToWrite)) {
            Result result = std::move(next->second);
            m_waiting.erase(next);
            m_write(m_nextToWrite, std::move(result));
            ++m_nextToWrite;
        }
    }

    const int m_workers;
    Writer m_write;
    int m_inFlight = 0;
    int m_nextToWrite = 0;
    std::map<int, Result> m_waiting;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Finished> m_finished;
    QThreadPool m_pool;
};
