#include "clipboard/ClipboardMonitor.h"

#include "clipboard/OwnClipboardLedger.h"
#include "platform/CaughtException.h"
#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"

#include <QThreadPool>
#include <atomic>
#include <mutex>

struct ClipboardMonitor::Core : std::enable_shared_from_this<ClipboardMonitor::Core> {
    enum class Outcome { captured, unchanged, filtered };

    Core(std::shared_ptr<ClipboardSource> source, ClipboardReader reader, std::shared_ptr<ClipStore> store,
         std::shared_ptr<Clock> clock, CaptureConfig config, OwnClipboardLedger& ownWrites)
        : source(std::move(source)), reader(std::move(reader)), store(std::move(store)),
          clock(std::move(clock)), ownWrites(ownWrites), config(std::move(config)),
          queue(QString::fromLatin1(queueLabel)) {
        lastChangeCount = this->source->changeCount();
        lastChangeAt = this->clock->uptime();
        currentInterval = this->config.activeInterval;
        publish();
    }

    // Under `mutex`.
    void publish() {
        publishedInterval.store(currentInterval);
        publishedTimer.store(timer);
        publishedSuspended.store(isSuspended);
    }

    std::shared_ptr<ClipboardSource> source;
    ClipboardReader reader;
    std::shared_ptr<ClipStore> store;
    std::shared_ptr<Clock> clock;
    OwnClipboardLedger& ownWrites;

    // The control state: changed at once by the calls of any thread, read by the queue.
    // Nothing slow happens under it, so no caller waits for a read of the clipboard.
    std::mutex mutex;
    std::function<void()> onCaptured;
    std::function<void(const QString&)> onFailure;
    CaptureConfig config;
    // The timer: present or not, suspended or not; each arming gets a new generation so
    // that a firing of an earlier arming does nothing.
    bool timer = false;
    bool isSuspended = true;
    quint64 generation = 0;
    // Grows with each shutdown: a read under way then stores nothing.
    quint64 shutdowns = 0;
    Cancellable pending;
    double currentInterval = 0;

    // The timer's state for readers on other threads.
    std::atomic<double> publishedInterval = 0;
    std::atomic<bool> publishedTimer = false;
    std::atomic<bool> publishedSuspended = true;

    // On the queue only.
    qint64 lastChangeCount = 0;
    double lastChangeAt = 0;
    // Last, so that it stops before the state its tasks use goes away.
    SerialQueue queue;

    // Under `mutex`.
    void arm() {
        pending.cancel();
        ++generation;
        publish();
        if (!timer || isSuspended)
            return;
        scheduleFiring(generation);
    }

    // Under `mutex`. A firing runs the tick on the queue and waits for it on the clock's
    // thread (a worker of the system clock, never the main thread), so that each tick
    // sees the clock at its own time and ticks never pile up.
    void scheduleFiring(quint64 armed) {
        std::weak_ptr<Core> weak = weak_from_this();
        pending = clock->schedule(currentInterval, [weak, armed] {
            if (const auto core = weak.lock())
                core->queue.sync([&] { core->fire(armed); });
        });
    }

    // On the queue.
    void fire(quint64 armed) {
        {
            std::lock_guard lock(mutex);
            if (armed != generation || !timer || isSuspended)
                return;
            scheduleFiring(armed);
        }
        tick();
    }

    // Under `mutex`.
    void setInterval(double interval) {
        currentInterval = interval;
        publish();
        if (timer)
            arm();
    }

    // On the queue.
    void tick() {
        std::optional<CapturedClip> clip;
        const Outcome outcome = readOnce(clip);
        std::unique_lock lock(mutex);
        switch (outcome) {
        case Outcome::captured:
            if (currentInterval != config.activeInterval)
                setInterval(config.activeInterval);
            lock.unlock();
            storeClip(std::move(*clip));
            break;
        case Outcome::unchanged:
            if (clock->uptime() - lastChangeAt >= config.idleAfter && currentInterval != config.idleInterval)
                setInterval(config.idleInterval);
            break;
        case Outcome::filtered:
            // Any movement of the change count is activity, also one not recorded.
            if (currentInterval != config.activeInterval)
                setInterval(config.activeInterval);
            break;
        }
    }

    // On the queue.
    Outcome readOnce(std::optional<CapturedClip>& clip) {
        const qint64 count = source->changeCount();
        if (count == lastChangeCount)
            return Outcome::unchanged;
        lastChangeCount = count;
        lastChangeAt = clock->uptime();
        const auto own = ownWrites.kindForChangeCount(count);
        if (own == OwnClipboardWrite::transient || own == OwnClipboardWrite::alreadyRecorded)
            return Outcome::filtered;
        CaptureConfig reading;
        quint64 shutdownsBefore;
        {
            std::lock_guard lock(mutex);
            reading = config;
            shutdownsBefore = shutdowns;
        }
        RawClipboard raw = source->snapshot();
        if (own == OwnClipboardWrite::derived && raw.changeCount == count) {
            // Our own derived content is recorded whatever the application lists say,
            // but not while paused and not when it carries a do-not-record marker.
            reading.mode = CaptureConfig::Mode::blacklist;
            reading.blacklist.clear();
            raw.activeApplicationID.reset();
        }
        clip = reader.makeClip(raw, reading, clock->now());
        {
            std::lock_guard lock(mutex);
            if (shutdowns != shutdownsBefore)
                clip.reset();
        }
        return clip ? Outcome::captured : Outcome::filtered;
    }

    void storeClip(CapturedClip clip) {
        RetentionPolicy policy;
        std::function<void()> callback;
        std::function<void(const QString&)> failed;
        {
            std::lock_guard lock(mutex);
            policy = config.retentionPolicy;
            callback = onCaptured;
            failed = onFailure;
        }
        QThreadPool::globalInstance()->start(
            [store = store, clip = std::move(clip), policy, callback, failed] {
                const auto report = [&failed](const QString& what) {
                    const QString line =
                        what + QStringLiteral(": ") + describeCaughtException(std::current_exception());
                    consoleLine(QStringLiteral("clip history: ") + line);
                    if (failed)
                        failed(line);
                };
                try {
                    store->insert(clip);
                } catch (...) {
                    report(QStringLiteral("a copied clip was not stored"));
                    return;
                }
                // The clip is in the history even when trimming it failed.
                try {
                    store->enforceRetention(policy);
                } catch (...) {
                    report(QStringLiteral("the history could not be trimmed"));
                }
                if (callback)
                    callback();
            });
    }
};

ClipboardMonitor::ClipboardMonitor(std::shared_ptr<ClipboardSource> source, ClipboardReader reader,
                                   std::shared_ptr<ClipStore> store, std::shared_ptr<Clock> clock,
                                   CaptureConfig config, OwnClipboardLedger& ownWrites)
    : core_(std::make_shared<Core>(std::move(source), std::move(reader), std::move(store), std::move(clock),
                                   std::move(config), ownWrites)) {}

ClipboardMonitor::~ClipboardMonitor() {
    shutdown();
}

void ClipboardMonitor::setOnCaptured(std::function<void()> onCaptured) {
    std::lock_guard lock(core_->mutex);
    core_->onCaptured = std::move(onCaptured);
}

void ClipboardMonitor::setOnFailure(std::function<void(const QString&)> onFailure) {
    std::lock_guard lock(core_->mutex);
    core_->onFailure = std::move(onFailure);
}

void ClipboardMonitor::start() {
    Core& c = *core_;
    std::lock_guard lock(c.mutex);
    if (c.timer && !c.isSuspended)
        return;
    c.timer = true;
    c.isSuspended = false;
    c.arm();
}

void ClipboardMonitor::pause() {
    Core& c = *core_;
    std::lock_guard lock(c.mutex);
    if (!c.timer || c.isSuspended)
        return;
    c.isSuspended = true;
    c.arm();
}

void ClipboardMonitor::resume() {
    Core& c = *core_;
    std::lock_guard lock(c.mutex);
    if (!c.timer || !c.isSuspended)
        return;
    c.isSuspended = false;
    c.arm();
}

void ClipboardMonitor::shutdown() {
    Core& c = *core_;
    std::lock_guard lock(c.mutex);
    c.timer = false;
    c.isSuspended = true;
    ++c.shutdowns;
    c.arm();
}

void ClipboardMonitor::pollNow() {
    // The queue outlives every task on it, and the core outlives the queue.
    Core* core = core_.get();
    core->queue.async([core] {
        std::optional<CapturedClip> clip;
        if (core->readOnce(clip) == Core::Outcome::captured)
            core->storeClip(std::move(*clip));
    });
}

void ClipboardMonitor::waitUntilIdle() {
    core_->queue.sync([] {});
}

void ClipboardMonitor::apply(const CaptureConfig& config) {
    std::lock_guard lock(core_->mutex);
    core_->config = config;
}

double ClipboardMonitor::currentInterval() const {
    return core_->publishedInterval.load();
}

bool ClipboardMonitor::hasTimer() const {
    return core_->publishedTimer.load();
}

bool ClipboardMonitor::isSuspended() const {
    return core_->publishedSuspended.load();
}
