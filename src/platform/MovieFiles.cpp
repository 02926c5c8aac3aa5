#include "platform/MovieFiles.h"

#include "platform/SerialQueue.h"

// Shared with the tasks posted to the queue, so that a task still queued when its input is
// gone finds the block dropped and does nothing.
struct ReadinessDrivenInput::Requests {
    std::mutex mutex;
    SerialQueue* queue = nullptr;
    std::function<void()> block;
    std::function<bool()> isReady;
    bool scheduled = false;

    static void schedule(const std::shared_ptr<Requests>& self) {
        std::lock_guard lock(self->mutex);
        if (!self->block || self->scheduled || !self->isReady())
            return;
        self->scheduled = true;
        self->queue->async([self] {
            std::function<void()> block;
            {
                std::lock_guard lock(self->mutex);
                self->scheduled = false;
                block = self->block;
            }
            if (!block)
                return;
            block();
            // Still ready (the block returned early for another reason): run again.
            schedule(self);
        });
    }
};

ReadinessDrivenInput::ReadinessDrivenInput() : requests_(std::make_shared<Requests>()) {
    requests_->isReady = [this] { return isReadyForMoreMediaData(); };
}

ReadinessDrivenInput::~ReadinessDrivenInput() {
    stopRequests();
}

void ReadinessDrivenInput::requestMediaDataWhenReady(SerialQueue& queue, std::function<void()> block) {
    {
        std::lock_guard lock(requests_->mutex);
        requests_->queue = &queue;
        requests_->block = std::move(block);
    }
    Requests::schedule(requests_);
}

void ReadinessDrivenInput::readinessMayHaveChanged() {
    Requests::schedule(requests_);
}

void ReadinessDrivenInput::stopRequests() {
    std::lock_guard lock(requests_->mutex);
    requests_->block = nullptr;
    requests_->isReady = [] { return false; };
}
