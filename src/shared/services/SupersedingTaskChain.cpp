#include "shared/services/SupersedingTaskChain.h"

void SupersedingTaskChain::cancel() {
    ++state_->generation;
    if (state_->task)
        state_->task->cancel();
}

SupersedingTaskChain::Request SupersedingTaskChain::supersede() {
    Request request{++state_->generation, state_->task};
    if (request.previous)
        request.previous->cancel();
    return request;
}
