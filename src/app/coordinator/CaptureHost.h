#pragma once
#include <functional>
#include <memory>

class QWindow;
class Scheduler;

// What the capture coordinator asks of the application. The defaults are the whole
// behaviour this program needs: prepare by waiting the extra delay, no anchor window,
// nothing to do after a pin. The coordinator holds its host weakly.
class CaptureHost {
public:
    // The default preparation waits on this scheduler, which must outlive the host.
    explicit CaptureHost(Scheduler& scheduler) : scheduler_(scheduler) {}
    virtual ~CaptureHost() = default;
    CaptureHost(const CaptureHost&) = delete;
    CaptureHost& operator=(const CaptureHost&) = delete;

    // Runs `then` on the main thread, after `extraDelay` seconds when that is positive.
    virtual void prepareForCapture(double extraDelay, std::function<void()> then);
    // A window near which new stickers open, or none.
    virtual QWindow* pinAnchorWindow() const { return nullptr; }
    // Told after stickers were pinned on the host's behalf.
    virtual void captureDidPin(bool wasHostWindowVisible) { (void)wasHostWindowVisible; }

    // Empties when the host ends.
    std::weak_ptr<CaptureHost* const> weakReference() const { return self_; }

private:
    Scheduler& scheduler_;
    std::shared_ptr<CaptureHost* const> self_ = std::make_shared<CaptureHost* const>(this);
};
