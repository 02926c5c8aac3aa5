#pragma once
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

// Splits [0, count) into contiguous chunks of at least `minChunk` items and runs
// `work(begin, end)` on them across the global pool; small jobs stay on the caller.
template <typename Work> void parallelRanges(int count, int minChunk, Work work) {
    if (count <= 0)
        return;
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int chunks = std::clamp(count / std::max(minChunk, 1), 1, threads * 2);
    if (chunks == 1) {
        work(0, count);
        return;
    }
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(chunks);
    for (int i = 0; i < chunks; ++i)
        ranges.emplace_back(int(qint64(count) * i / chunks), int(qint64(count) * (i + 1) / chunks));
    QtConcurrent::blockingMap(ranges, [&work](const std::pair<int, int>& r) { work(r.first, r.second); });
}
