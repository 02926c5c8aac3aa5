#pragma once
// Records the clipboard into the clip history: polls the change count on a timer,
// quickly while the clipboard is busy and slowly after a quiet spell, tells our own
// writes apart, reads each new entry and hands the clip to the store.
#include "clipboard/ClipCapturing.h"
#include "clipboard/ClipboardReader.h"
#include "clipboard/ClipboardSource.h"
#include "core/clips/CaptureConfig.h"
#include "core/clips/ClipStore.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>

class OwnClipboardLedger;

class ClipboardMonitor final : public ClipCapturing {
public:
    static constexpr const char* queueLabel = "app.tovra.capture";

    // Whatever is on the clipboard now is never recorded: the first entry recorded is
    // the first change after construction.
    ClipboardMonitor(std::shared_ptr<ClipboardSource> source, ClipboardReader reader,
                     std::shared_ptr<ClipStore> store, std::shared_ptr<Clock> clock, CaptureConfig config,
                     OwnClipboardLedger& ownWrites);
    // Shuts the timer down; owners call shutdown() themselves before letting go.
    ~ClipboardMonitor() override;

    // Called on a worker thread after a clip was stored; set before start().
    void setOnCaptured(std::function<void()> onCaptured);
    // Called on a worker thread, with what failed and why, when the store throws while
    // storing a clip or trimming the history (also written to the system log); set before start().
    void setOnFailure(std::function<void(const QString&)> onFailure);

    // Each takes effect at once and none waits for the monitor's queue (a tick may be
    // reading a large clip), so the main thread may call them. A change of the timer
    // shows in the getters below when the call returns. pollNow() queues a read after
    // the work already queued; a read under way when shutdown() is called stores nothing.
    void start() override;
    void pause() override;
    void resume() override;
    void pollNow() override;
    void shutdown() override;
    void apply(const CaptureConfig& config) override;
    // Waits until the reads queued so far have run (their clips then sit with the thread
    // pool). For tests and tools: it waits for the clipboard, so never on the main thread.
    void waitUntilIdle();

    // The timer's state as the last call or tick left it. These never wait either, so any
    // thread, the main one included, may ask.
    double currentInterval() const;
    bool hasTimer() const;
    bool isSuspended() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};
