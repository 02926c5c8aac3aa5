// Splitting work across the pool: every item once, and no wait for a thread that cannot
// come when the caller is itself pool work.
#include "platform/ParallelRanges.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <vector>

class TestParallelRanges : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }

    void everyItemOnce_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("minChunk");
        QTest::addColumn<int>("poolThreads");
        QTest::newRow("nothing") << 0 << 8 << 4;
        QTest::newRow("one chunk") << 7 << 8 << 4;
        QTest::newRow("uneven chunks") << 1001 << 3 << 4;
        QTest::newRow("one pool thread") << 5000 << 1 << 1;
        QTest::newRow("chunk of zero") << 50 << 0 << 2;
    }
    void everyItemOnce() {
        QFETCH(int, count);
        QFETCH(int, minChunk);
        QFETCH(int, poolThreads);
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
        std::vector<std::atomic<int>> seen(size_t(std::max(count, 1)));
        parallelRanges(count, minChunk, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                ++seen[size_t(i)];
        });
        for (int i = 0; i < count; ++i)
            QCOMPARE(seen[size_t(i)].load(), 1);
    }

    // A one-processor machine has a one-thread pool: work on it that splits an image must
    // finish on its own thread, and so must a split while every pool thread is busy.
    void callerOnTheOnlyPoolThread() {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        std::atomic<int> items{0};
        QFuture<void> onPool = QtConcurrent::run(
            [&items] { parallelRanges(100000, 10, [&items](int begin, int end) { items += end - begin; }); });
        QTRY_VERIFY_WITH_TIMEOUT(onPool.isFinished(), 10000);
        QCOMPARE(items.load(), 100000);

        QSemaphore release;
        QFuture<void> blocker = QtConcurrent::run([&release] { release.acquire(); });
        items = 0;
        parallelRanges(1000, 10, [&items](int begin, int end) { items += end - begin; });
        QCOMPARE(items.load(), 1000);
        release.release();
        blocker.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestParallelRanges)
#include "tst_ParallelRanges.moc"
