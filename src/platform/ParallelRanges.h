#pragma once
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <vector>

// Splits [0, count) into contiguous chunks of at least `minChunk` items and runs
// `work(begin, end)` on them across the global pool; small jobs stay on the caller.
// The caller takes chunks too, and every chunk no pool thread was free for: a call from work
// already on the pool (a one-thread pool on a one-processor machine) never waits for a
// thread that cannot come.
template <typename Work> void parallelRanges(int count, int minChunk, Work work) {
    if (count <= 0)
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    const int chunks = std::clamp(count / std::max(minChunk, 1), 1, threads * 2);
    if (chunks == 1) {
        work(0, count);
        return;
    }
    std::atomic<int> next{0};
    const auto runChunks = [&] {
        for (int i = next.fetch_add(1); i < chunks; i = next.fetch_add(1))
            work(int(qint64(count) * i / chunks), int(qint64(count) * (i + 1) / chunks));
    };
    QSemaphore finished;
    int started = 0;
    for (int i = 1; i < std::min(chunks, threads); ++i) {
        if (!pool->tryStart([&runChunks, &finished] {
                runChunks();
                finished.release();
            }))
            break;
        ++started;
    }
    runChunks();
    finished.acquire(started);
}
