#include "core/translation/CancellationToken.h"

#include <vector>

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

bool CancellationToken::isCancelled() const {
    QMutexLocker lock(&state_->mutex);
    return state_->cancelled;
}

void CancellationToken::cancel() const {
    std::vector<std::function<void()>> handlers;
    {
        QMutexLocker lock(&state_->mutex);
        if (state_->cancelled)
            return;
        state_->cancelled = true;
        for (auto& [id, handler] : state_->handlers)
            handlers.push_back(std::move(handler));
        state_->handlers.clear();
    }
    for (auto& handler : handlers)
        handler();
}

quint64 CancellationToken::onCancel(std::function<void()> handler) const {
    {
        QMutexLocker lock(&state_->mutex);
        if (!state_->cancelled) {
            const quint64 id = state_->nextID++;
            state_->handlers.emplace(id, std::move(handler));
            return id;
        }
    }
    handler();
    return 0;
}

void CancellationToken::removeHandler(quint64 id) const {
    QMutexLocker lock(&state_->mutex);
    state_->handlers.erase(id);
}
