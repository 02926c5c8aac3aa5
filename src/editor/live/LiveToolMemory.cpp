#include "editor/live/LiveToolMemory.h"

void LiveToolMemory::choose(LiveAnnotationTool tool) {
    pending_.cancel();
    // The memory cancels the work before it goes, so the work never outlives it.
    pending_ = scheduler_.schedule(settleSeconds, [this, tool] {
        if (tool != saved_) {
            previous_ = saved_;
            saved_ = tool;
            if (onRemember)
                onRemember(tool);
        }
        pending_ = {};
    });
}

void LiveToolMemory::cancel() {
    pending_.cancel();
    pending_ = {};
}
