#include "platform/Scheduler.h"

#include "platform/linux/QtScheduler.h"

#include <QMutex>

void ScheduledWork::cancel() {
    if (!state_ || state_->cancelled)
        return;
    state_->cancelled = true;
    if (auto onCancel = std::move(state_->onCancel))
        onCancel();
}

namespace {
QMutex schedulerMutex;
std::unique_ptr<Scheduler>& schedulerSlot() {
    static std::unique_ptr<Scheduler> slot;
    return slot;
}
} // namespace

Scheduler& Platform::scheduler() {
    QMutexLocker lock(&schedulerMutex);
    auto& slot = schedulerSlot();
    if (!slot)
        slot = std::make_unique<QtScheduler>();
    return *slot;
}

void Platform::setScheduler(std::unique_ptr<Scheduler> scheduler) {
    QMutexLocker lock(&schedulerMutex);
    schedulerSlot() = std::move(scheduler);
}
