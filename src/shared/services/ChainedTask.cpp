#include "shared/services/ChainedTask.h"

void ChainedTask::whenFinished(std::function<void()> step) {
    if (finished_)
        step();
    else
        waiting_.push_back(std::move(step));
}

void ChainedTask::finish() {
    if (finished_)
        return;
    finished_ = true;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& step : waiting)
        step();
}
