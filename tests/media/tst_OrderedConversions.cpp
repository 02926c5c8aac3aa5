#include "media/OrderedConversions.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

class TestOrderedConversions : public QObject {
    Q_OBJECT

private slots:
    void writesInOrderWhenFinishingOutOfOrder();
    void neverRunsMoreThanTheWorkers();
    void aFailedConversionComesOutOfTheNextCall();
    void aWriterErrorStopsAndTheRestIsWaitedFor();
    void atLeastTwoWorkers();
};

void TestOrderedConversions::writesInOrderWhenFinishingOutOfOrder() {
    QList<int> written;
    QList<int> finishedOrder;
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    {
        OrderedConversions<int> conversions(4, [&](int index, int&& value) {
            QCOMPARE(value, index * 10);
            written.append(index);
        });
        for (int i = 0; i < 8; ++i) {
            conversions.submit(i, [i, &finishedOrder, &finishedMutex, &finishedChanged] {
                // Within each group of four, a frame finishes only after the one behind it,
                // so later frames finish first whatever the threads' timing.
                std::unique_lock lock(finishedMutex);
                if (i % 4 != 3)
                    finishedChanged.wait_for(lock, std::chrono::seconds(10),
                                             [&] { return finishedOrder.contains(i + 1); });
                finishedOrder.append(i);
                finishedChanged.notify_all();
                return i * 10;
            });
        }
        conversions.finish();
        QCOMPARE(conversions.written(), 8);
    }
    QCOMPARE(finishedOrder, (QList<int>{3, 2, 1, 0, 7, 6, 5, 4}));
    QCOMPARE(written, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

void TestOrderedConversions::neverRunsMoreThanTheWorkers() {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    int written = 0;
    OrderedConversions<int> conversions(3, [&](int, int&&) { ++written; });
    for (int i = 0; i < 20; ++i) {
        conversions.submit(i, [&] {
            const int now = ++running;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
            return 0;
        });
    }
    conversions.finish();
    QCOMPARE(written, 20);
    QVERIFY(peak.load() <= 3);
}

void TestOrderedConversions::aFailedConversionComesOutOfTheNextCall() {
    QList<int> written;
    OrderedConversions<int> conversions(2, [&](int index, int&&) { written.append(index); });
    conversions.submit(0, [] { return 0; });
    conversions.submit(1, []() -> int { throw std::runtime_error("bad frame"); });
    bool thrown = false;
    try {
        conversions.submit(2, [] { return 2; });
        conversions.submit(3, [] { return 3; });
        conversions.finish();
    } catch (const std::runtime_error& error) {
        thrown = QByteArray(error.what()) == "bad frame";
    }
    QVERIFY(thrown);
    QVERIFY(!written.contains(1));
}

void TestOrderedConversions::aWriterErrorStopsAndTheRestIsWaitedFor() {
    std::atomic<int> started{0};
    bool thrown = false;
    try {
        OrderedConversions<int> conversions(2, [](int index, int&&) {
            if (index == 1)
                throw std::logic_error("cannot write");
        });
        for (int i = 0; i < 50; ++i)
            conversions.submit(i, [&started] {
                ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return 0;
            });
        conversions.finish();
    } catch (const std::logic_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    // Submission stopped at the error, and destruction waited for what was running.
    QVERIFY(started.load() < 50);
}

void TestOrderedConversions::atLeastTwoWorkers() {
    QCOMPARE(OrderedConversions<int>::defaultWorkerCount(), std::max(QThread::idealThreadCount() - 1, 2));
    QVERIFY(OrderedConversions<int>::defaultWorkerCount() >= 2);
}

QTEST_APPLESS_MAIN(TestOrderedConversions)
#include "tst_OrderedConversions.moc"
