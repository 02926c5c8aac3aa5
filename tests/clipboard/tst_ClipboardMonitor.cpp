#include "clipboard/ClipboardMonitor.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/ManualClock.h"
#include "support/MainLoopWatch.h"
#include "support/ScopedOverrides.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A clipboard other programs write to; counts the snapshots taken.
class ScriptedSource final : public ClipboardSource {
public:
    qint64 changeCount() const override {
        std::lock_guard lock(mutex_);
        return raw_.changeCount;
    }
    RawClipboard snapshot() override {
        std::unique_lock lock(mutex_);
        ++snapshots;
        inSnapshot = true;
        released_.wait(lock, [&] { return !holding_; });
        inSnapshot = false;
        return raw_;
    }
    // Snapshots wait until released, as a slow look at a large clip does.
    void holdSnapshots() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void releaseSnapshots() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        released_.notify_all();
    }
    std::atomic<bool> inSnapshot = false;
    void copy(Representations representations, std::optional<SourceApp> source = std::nullopt,
              std::optional<QString> activeApp = std::nullopt) {
        std::lock_guard lock(mutex_);
        raw_ = RawClipboard{raw_.changeCount + 1, std::move(representations), std::move(source),
                            std::move(activeApp)};
    }
    qint64 count() const { return changeCount(); }
    std::atomic<int> snapshots = 0;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    RawClipboard raw_{7, {{ClipboardTypes::plainText, "already there"}}, std::nullopt, std::nullopt};
};

class RecordingStore final : public ClipStore {
public:
    ClipItem insert(const CapturedClip& clip) override {
        std::lock_guard lock(mutex);
        if (failInsert)
            throw ClipStoreException(ClipStoreError::duplicateContent);
        clips.append(clip);
        return ClipItem{};
    }
    void enforceRetention(const RetentionPolicy& policy) override {
        std::lock_guard lock(mutex);
        policies.append(policy);
        if (failRetention)
            throw std::runtime_error("history folder is read-only");
    }
    QStringList texts() {
        std::lock_guard lock(mutex);
        QStringList result;
        for (const CapturedClip& clip : clips)
            result.append(clip.plainText.value_or("<none>"));
        return result;
    }
    std::mutex mutex;
    bool failInsert = false;
    bool failRetention = false;
    QList<CapturedClip> clips;
    QList<RetentionPolicy> policies;
};

// Ends the source's held snapshots after `milliseconds`, from a thread of its own.
std::jthread releaseAfter(ScriptedSource& source, int milliseconds) {
    return std::jthread([&source, milliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        source.releaseSnapshots();
    });
}

struct Fixture {
    explicit Fixture(CaptureConfig config = {})
        : source(std::make_shared<ScriptedSource>()), store(std::make_shared<RecordingStore>()),
          clock(std::make_shared<ManualClock>()),
          monitor(source, ClipboardReader{}, store, clock, std::move(config), ledger) {
        monitor.setOnCaptured([this] { ++captured; });
        monitor.setOnFailure([this](const QString& failure) {
            std::lock_guard lock(store->mutex);
            failures.append(failure);
        });
    }
    ~Fixture() {
        monitor.shutdown();
        QThreadPool::globalInstance()->waitForDone();
    }
    void settle() {
        monitor.waitUntilIdle();
        QThreadPool::globalInstance()->waitForDone();
    }

    OwnClipboardLedger ledger;
    std::shared_ptr<ScriptedSource> source;
    std::shared_ptr<RecordingStore> store;
    std::shared_ptr<ManualClock> clock;
    ClipboardMonitor monitor;
    std::atomic<int> captured = 0;
    QStringList failures;
};

const Representations hello{{ClipboardTypes::plainText, "hello"}};

} // namespace

class TestClipboardMonitor : public QObject {
    Q_OBJECT
private slots:
    void recordsChangesAfterConstruction();
    void slowsDownWhenIdleAndSpeedsUpOnChange();
    void ownWritesAreFilteredWithoutSnapshot_data();
    void ownWritesAreFilteredWithoutSnapshot();
    void derivedWritesSkipTheLists();
    void pauseResumeShutdown();
    void pollNow();
    void gettersDoNotWaitForABusyQueue();
    void controlsDoNotWaitForABusyQueue();
    void applyTakesEffectAtTheNextTick();
    void storeFailuresAreLoggedAndReported_data();
    void storeFailuresAreLoggedAndReported();
};

void TestClipboardMonitor::recordsChangesAfterConstruction() {
    Fixture f;
    f.monitor.start();
    f.clock->advance(1.0);
    f.settle();
    QVERIFY(f.store->clips.isEmpty()); // what was there before is never recorded
    f.source->copy(hello);
    f.clock->advance(0.2);
    f.settle();
    QCOMPARE(f.store->texts(), QStringList{"hello"});
    QCOMPARE(f.store->policies, QList<RetentionPolicy>{RetentionPolicy::defaultPolicy()});
    QCOMPARE(f.captured.load(), 1);
    QCOMPARE(f.store->clips.first().capturedAt, f.clock->now());
}

void TestClipboardMonitor::slowsDownWhenIdleAndSpeedsUpOnChange() {
    Fixture f;
    f.monitor.start();
    QCOMPARE(f.monitor.currentInterval(), 0.2);
    f.clock->advance(19.9);
    QCOMPARE(f.monitor.currentInterval(), 0.2);
    f.clock->advance(0.4); // the first tick after 20 s
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    // Idle ticks come every second now.
    f.source->copy(hello);
    f.clock->advance(0.5);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    f.clock->advance(0.6);
    QCOMPARE(f.monitor.currentInterval(), 0.2);
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
    // A filtered change is activity too.
    f.clock->advance(21);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    f.source->copy({{ClipboardTypes::plainText, "secret"}, {ClipboardTypes::concealed, ""}});
    f.clock->advance(1.0);
    QCOMPARE(f.monitor.currentInterval(), 0.2);
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
}

void TestClipboardMonitor::ownWritesAreFilteredWithoutSnapshot_data() {
    QTest::addColumn<OwnClipboardWrite>("kind");
    QTest::newRow("transient") << OwnClipboardWrite::transient;
    QTest::newRow("already recorded") << OwnClipboardWrite::alreadyRecorded;
}

void TestClipboardMonitor::ownWritesAreFilteredWithoutSnapshot() {
    QFETCH(OwnClipboardWrite, kind);
    Fixture f;
    f.monitor.start();
    f.clock->advance(25);
    f.source->copy(hello);
    f.ledger.registerChangeCount(f.source->count(), kind);
    f.clock->advance(1.0);
    f.settle();
    QCOMPARE(f.source->snapshots.load(), 0);
    QVERIFY(f.store->clips.isEmpty());
    QCOMPARE(f.monitor.currentInterval(), 0.2);
}

void TestClipboardMonitor::derivedWritesSkipTheLists() {
    CaptureConfig config;
    config.blacklist = {"org.example.Blocked"};
    Fixture f(config);
    f.monitor.start();
    const SourceApp blocked{"org.example.Blocked", std::nullopt};
    f.source->copy(hello, blocked, "org.example.Blocked");
    f.ledger.registerChangeCount(f.source->count(), OwnClipboardWrite::derived);
    f.clock->advance(0.2);
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
    // Without the ledger entry the same content is refused.
    f.source->copy(hello, blocked, "org.example.Blocked");
    f.clock->advance(0.2);
    // Paused recording refuses derived content too.
    config.isPaused = true;
    f.monitor.apply(config);
    f.source->copy(hello, blocked);
    f.ledger.registerChangeCount(f.source->count(), OwnClipboardWrite::derived);
    f.clock->advance(0.2);
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
}

void TestClipboardMonitor::pauseResumeShutdown() {
    Fixture f;
    QVERIFY(!f.monitor.hasTimer());
    f.monitor.pause(); // nothing without a timer
    f.monitor.resume();
    QVERIFY(!f.monitor.hasTimer());
    f.monitor.start();
    f.monitor.pause();
    f.monitor.pause();
    QVERIFY(f.monitor.isSuspended());
    f.source->copy(hello);
    f.clock->advance(2);
    f.settle();
    QVERIFY(f.store->clips.isEmpty());
    f.monitor.resume();
    QVERIFY(!f.monitor.isSuspended());
    f.clock->advance(0.2);
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
    f.clock->advance(30);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    f.monitor.shutdown();
    QVERIFY(!f.monitor.hasTimer());
    f.source->copy(hello);
    f.clock->advance(5);
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
    f.monitor.start();
    QVERIFY(f.monitor.hasTimer() && !f.monitor.isSuspended());
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    f.clock->advance(1.0);
    f.settle();
    QCOMPARE(f.store->clips.size(), 2);
}

void TestClipboardMonitor::gettersDoNotWaitForABusyQueue() {
    Fixture f;
    f.monitor.start();
    f.source->copy(hello);
    f.source->holdSnapshots();
    // The tick runs on the advancing thread and stays in the snapshot.
    std::jthread ticking([&] { f.clock->advance(0.2); });
    QTRY_VERIFY(f.source->inSnapshot.load());
    MainLoopWatch watch;
    QElapsedTimer asking;
    asking.start();
    // The snapshot takes 400 ms more: a getter waiting for the queue would take that long,
    // where a busy machine delays the calls far less.
    std::jthread releasing = releaseAfter(*f.source, 400);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(f.monitor.currentInterval(), 0.2);
        QVERIFY(f.monitor.hasTimer());
        QVERIFY(!f.monitor.isSuspended());
    }
    const bool tickStillReading = f.source->inSnapshot.load();
    QVERIFY2(asking.elapsed() < 300, qPrintable(QString::number(asking.elapsed())));
    QVERIFY(tickStillReading);
    // The loop turns while the tick finishes its read.
    QTRY_VERIFY(!f.source->inSnapshot.load());
    QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
    releasing.join();
    ticking.join();
    f.settle();
    QCOMPARE(f.store->texts(), QStringList{"hello"});
}

// While a tick reads a large clip, the main thread's calls return at once, take effect
// at once, and a read under way when the monitor shuts down stores nothing.
void TestClipboardMonitor::controlsDoNotWaitForABusyQueue() {
    Fixture f;
    f.monitor.start();
    f.source->copy(hello);
    f.source->holdSnapshots();
    std::jthread ticking([&] { f.clock->advance(0.2); });
    QTRY_VERIFY(f.source->inSnapshot.load());
    QElapsedTimer asking;
    asking.start();
    // As above: waiting for the queue would take the snapshot's 400 ms.
    std::jthread releasing = releaseAfter(*f.source, 400);
    f.monitor.pause();
    QVERIFY(f.monitor.isSuspended());
    f.monitor.resume();
    QVERIFY(!f.monitor.isSuspended());
    CaptureConfig config;
    config.idleInterval = 3.0;
    f.monitor.apply(config);
    f.monitor.pollNow(); // queued behind the tick
    f.monitor.shutdown();
    QVERIFY(!f.monitor.hasTimer());
    const bool tickStillReading = f.source->inSnapshot.load();
    QVERIFY2(asking.elapsed() < 300, qPrintable(QString::number(asking.elapsed())));
    QVERIFY(tickStillReading);
    releasing.join();
    ticking.join();
    f.settle();
    QVERIFY(f.store->clips.isEmpty());
    QCOMPARE(f.source->snapshots.load(), 1); // the poll found the change already seen
    // A poll after the shutdown still reads.
    f.source->copy(hello);
    f.monitor.pollNow();
    f.settle();
    QCOMPARE(f.store->texts(), QStringList{"hello"});
}

void TestClipboardMonitor::pollNow() {
    Fixture f;
    f.monitor.start();
    f.clock->advance(21);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    f.monitor.pollNow();
    f.settle();
    QVERIFY(f.store->clips.isEmpty());
    f.source->copy(hello);
    f.monitor.pollNow();
    f.settle();
    QCOMPARE(f.store->clips.size(), 1);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
}

void TestClipboardMonitor::applyTakesEffectAtTheNextTick() {
    Fixture f;
    f.monitor.start();
    f.clock->advance(21);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    CaptureConfig config;
    config.idleInterval = 3.0;
    f.monitor.apply(config);
    QCOMPARE(f.monitor.currentInterval(), 1.0);
    f.clock->advance(1.0);
    QCOMPARE(f.monitor.currentInterval(), 3.0);
}

void TestClipboardMonitor::storeFailuresAreLoggedAndReported_data() {
    QTest::addColumn<bool>("failInsert");
    QTest::addColumn<bool>("failRetention");
    QTest::addColumn<QString>("reported");
    QTest::newRow("insert") << true << false
                            << "a copied clip was not stored: ClipStoreException: clip store error";
    QTest::newRow("retention") << false << true
                               << "the history could not be trimmed: std::runtime_error: history folder is "
                                  "read-only";
    QTest::newRow("none") << false << false << QString();
}

void TestClipboardMonitor::storeFailuresAreLoggedAndReported() {
    QFETCH(bool, failInsert);
    QFETCH(bool, failRetention);
    QFETCH(QString, reported);
    ScopedSystemLog log;
    Fixture f;
    f.store->failInsert = failInsert;
    f.store->failRetention = failRetention;
    f.monitor.start();
    f.source->copy(hello);
    f.clock->advance(0.2);
    f.settle();
    const QStringList expected = reported.isEmpty() ? QStringList() : QStringList{reported};
    QCOMPARE(f.failures, expected);
    QStringList logged;
    for (const QString& line : log.lines())
        if (line.startsWith("[Tovra] clip history: "))
            logged << line.mid(QStringLiteral("[Tovra] clip history: ").size());
    QCOMPARE(logged, expected);
    // A clip that failed to go in is neither trimmed for nor announced; one that went in is,
    // even when trimming failed.
    QCOMPARE(f.store->policies.size(), failInsert ? 0 : 1);
    QCOMPARE(f.captured.load(), failInsert ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestClipboardMonitor)
#include "tst_ClipboardMonitor.moc"
