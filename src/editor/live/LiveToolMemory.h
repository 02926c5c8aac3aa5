#pragma once
// The tool memory of live ink: the tool that stayed chosen and the one before it. A choice
// counts once it has stayed this long, so flicking through tools leaves the memory alone;
// clearing returns to the remembered drawing tool, or to the one before the eraser.
#include "editor/live/LiveAnnotationTool.h"
#include "platform/Scheduler.h"

#include <functional>

class LiveToolMemory {
public:
    static constexpr double settleSeconds = 0.3;

    // `scheduler` outlives the memory.
    explicit LiveToolMemory(Scheduler& scheduler) : scheduler_(scheduler) {}
    // A choice still pending goes with it.
    ~LiveToolMemory() { cancel(); }
    LiveToolMemory(const LiveToolMemory&) = delete;
    LiveToolMemory& operator=(const LiveToolMemory&) = delete;

    // A tool was chosen: remembered once it stays, unless another choice or cancel() comes
    // first.
    void choose(LiveAnnotationTool tool);
    // Forgets a choice still pending.
    void cancel();
    // Starts from a tool kept elsewhere (the one before it stays).
    void restore(LiveAnnotationTool tool) { saved_ = tool; }

    LiveAnnotationTool saved() const { return saved_; }
    LiveAnnotationTool previous() const { return previous_; }
    // What clearing all ink returns to.
    LiveAnnotationTool toolAfterClearing() const {
        return saved_ == LiveAnnotationTool::eraser ? previous_ : saved_;
    }

    // Hears each tool that becomes the remembered one.
    std::function<void(LiveAnnotationTool)> onRemember;

private:
    Scheduler& scheduler_;
    LiveAnnotationTool saved_ = LiveAnnotationTool::pen;
    LiveAnnotationTool previous_ = LiveAnnotationTool::pen;
    ScheduledWork pending_;
};
