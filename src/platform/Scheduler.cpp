#include "platform/Scheduler.h"

void ScheduledWork::cancel() {
    if (!state_ || state_->cancelled)
        return;
    state_->cancelled = true;
    if (auto onCancel = std::move(state_->onCancel))
        onCancel();
}
