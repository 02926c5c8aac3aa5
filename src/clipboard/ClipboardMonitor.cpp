#include "clipboard/ClipboardMonitor.h"

#include "clipboard/OwnClipboardLedger.h"
#include "platform/SerialQueue.h"

#include <QThreadPool>
#include <atomic>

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

    void publish() {
        publishedInterval.store(currentInterval);
        publishedTimer.store(timer);
        publishedSuspended.store(isSuspended);
    }

    std::function<void()> onCaptured;
    std::shared_ptr<ClipboardSource> source;
    ClipboardReader reader;
    std::shared_ptr<ClipStore> store;
    std::shared_ptr<Clock> clock;
    OwnClipboardLedger& ownWrites;
    CaptureConfig config;

    // The timer: present or not, suspended or not; each arming gets a new generation so
    // that a firing of an earlier arming does nothing.
    bool timer = false;
    bool isSuspended = true;
    quint64 generation = 0;
    Cancellable pending;

    qint64 lastChangeCount = 0;
    double lastChangeAt = 0;
    double currentInterval = 0;
    // The timer's state as the queue last left it, for readers on other threads.
    std::atomic<double> publishedInterval = 0;
    std::atomic<bool> publishedTimer = false;
    std::atomic<bool> publishedSuspended = true;
    // Last, so that it stops before the state its tasks use goes away.
    SerialQueue queue;

    // On the queue from here on.
    void arm() {
        pending.cancel();
        ++generation;
        publish();
        if (!timer || isSuspended)
            return;
        scheduleFiring(generation);
    }

    void scheduleFiring(quint64 armed) {
        std::weak_ptr<Core> weak = weak_from_this();
        pending = clock->schedule(currentInterval, [weak, armed] {
            if (const auto core = weak.lock())
                core->queue.sync([&] { core->fire(armed); });
        });
    }

    void fire(quint64 armed) {
        if (armed != generation || !timer || isSuspended)
            return;
        scheduleFiring(armed);
        tick();
    }

    void setInterval(double interval) {
        currentInterval = interval;
        publish();
        if (timer)
            arm();
    }

    void tick() {
        std::optional<CapturedClip> clip;
        switch (readOnce(clip)) {
        case Outcome::captured:
            if (currentInterval != config.activeInterval)
                setInterval(config.activeInterval);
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

    Outcome readOnce(std::optional<CapturedClip>& clip) {
        const qint64 count = source->changeCount();
        if (count == lastChangeCount)
            return Outcome::unchanged;
        lastChangeCount = count;
        lastChangeAt = clock->uptime();
        const auto own = ownWrites.kindForChangeCount(count);
        if (own == OwnClipboardWrite::transient || own == OwnClipboardWrite::alreadyRecorded)
            return Outcome::filtered;
        RawClipboard raw = source->snapshot();
        CaptureConfig reading = config;
        if (own == OwnClipboardWrite::derived && raw.changeCount == count) {
            // Our own derived content is recorded whatever the application lists say,
            // but not while paused and not when it carries a do-not-record marker.
            reading.mode = CaptureConfig::Mode::blacklist;
            reading.blacklist.clear();
            raw.frontmostBundleID.reset();
        }
        clip = reader.makeClip(raw, reading, clock->now());
        return clip ? Outcome::captured : Outcome::filtered;
    }

    void storeClip(CapturedClip clip) {
        QThreadPool::globalInstance()->start(
            [store = store, clip = std::move(clip), policy = config.retentionPolicy, callback = onCaptured] {
                try {
                    store->insert(clip);
                } catch (...) {
                    return;
                }
                try {
                    store->enforceRetention(policy);
                } catch (...) {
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
    core_->queue.sync([&] { core_->onCaptured = std::move(onCaptured); });
}

void ClipboardMonitor::start() {
    core_->queue.sync([&] {
        Core& c = *core_;
        if (c.timer && !c.isSuspended)
            return;
        c.timer = true;
        c.isSuspended = false;
        c.arm();
    });
}

void ClipboardMonitor::pause() {
    core_->queue.sync([&] {
        Core& c = *core_;
        if (!c.timer || c.isSuspended)
            return;
        c.isSuspended = true;
        c.arm();
    });
}

void ClipboardMonitor::resume() {
    core_->queue.sync([&] {
        Core& c = *core_;
        if (!c.timer || !c.isSuspended)
            return;
        c.isSuspended = false;
        c.arm();
    });
}

void ClipboardMonitor::shutdown() {
    core_->queue.sync([&] {
        Core& c = *core_;
        c.timer = false;
        c.isSuspended = true;
        c.arm();
    });
}

void ClipboardMonitor::pollNow() {
    core_->queue.sync([&] {
        std::optional<CapturedClip> clip;
        if (core_->readOnce(clip) == Core::Outcome::captured)
            core_->storeClip(std::move(*clip));
    });
}

void ClipboardMonitor::apply(const CaptureConfig& config) {
    core_->queue.sync([&] { core_->config = config; });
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
