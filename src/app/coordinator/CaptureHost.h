#pragma once
#include <functional>
#include <memory>

class Scheduler;

// What the capture coordinator asks of the application before a capture. The default is
// the whole behaviour this program needs: wait the extra delay. The coordinator holds its
// host weakly.
class CaptureHost {
public:
    // The default preparation waits on this scheduler, which must outlive the host.
    explicit CaptureHost(Scheduler& scheduler) : scheduler_(scheduler) {}
    virtual ~CaptureHost() = default;
    CaptureHost(const CaptureHost&) = delete;
    CaptureHost& operator=(const CaptureHost&) = delete;

    // Runs `then` on the main thread, after `extraDelay` seconds when that is positive.
    virtual void prepareForCapture(double extraDelay, std::function<void()> then);

    // Empties when the host ends.
    std::weak_ptr<CaptureHost* const> weakReference() const { return self_; }

private:
    Scheduler& scheduler_;
    std::shared_ptr<CaptureHost* const> self_ = std::make_shared<CaptureHost* const>(this);
};
