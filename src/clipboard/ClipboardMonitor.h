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

    // Each runs on the monitor's queue and must not be called from it (asserted in debug
    // builds): the source, reader and store never call back into the monitor.
    void start() override;
    void pause() override;
    void resume() override;
    void pollNow() override;
    void shutdown() override;
    void apply(const CaptureConfig& config) override;

    // The timer's state as the monitor's queue last left it: every call above has been
    // taken into account when it returns. These never wait for the queue (a tick may be
    // reading a large clip), so any thread, the main one included, may ask.
    double currentInterval() const;
    bool hasTimer() const;
    bool isSuspended() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};
