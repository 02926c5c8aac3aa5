#include "screen/LatestAccessibilityQuery.h"

#include "platform/AccessibilityTree.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <optional>

struct LatestAccessibilityQuery::State {
    std::mutex mutex;
    // The question waiting for the tree's thread, replaced by a later one.
    std::optional<std::pair<quint64, Work>> waiting;
    // A drain task is queued or running on the tree's thread.
    bool draining = false;
    // Main thread only: the latest question, and whether its answer is due.
    quint64 latest = 0;
    bool due = false;
};

LatestAccessibilityQuery::LatestAccessibilityQuery(AccessibilityTree& tree)
    : tree_(tree), state_(std::make_shared<State>()) {}

LatestAccessibilityQuery::~LatestAccessibilityQuery() {
    cancel();
}

void LatestAccessibilityQuery::ask(Work work) {
    const quint64 generation = ++state_->latest;
    state_->due = true;
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting.emplace(generation, std::move(work));
        start = !state_->draining;
        state_->draining = true;
    }
    if (!start)
        return;
    // One task drains the waiting question, then the one that replaced it meanwhile: the
    // thread holds no queue of stale points behind a program that does not answer.
    const std::shared_ptr<State> state = state_;
    AccessibilityTree* tree = &tree_;
    tree_.post([state, tree] {
        for (;;) {
            std::pair<quint64, Work> question;
            {
                std::lock_guard lock(state->mutex);
                if (!state->waiting) {
                    state->draining = false;
                    return;
                }
                question = std::move(*state->waiting);
                state->waiting.reset();
            }
            std::function<void()> answer = question.second(*tree);
            const quint64 generation = question.first;
            // Direct when the tree answers in place on the main thread (a test's tree), queued
            // from the tree's own thread; checked there against the latest question.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state, generation, answer = std::move(answer)] {
                    if (state->latest != generation || !state->due)
                        return;
                    state->due = false;
                    if (answer)
                        answer();
                },
                Qt::AutoConnection);
        }
    });
}

void LatestAccessibilityQuery::cancel() {
    ++state_->latest;
    state_->due = false;
    std::lock_guard lock(state_->mutex);
    state_->waiting.reset();
}

bool LatestAccessibilityQuery::pending() const {
    return state_->due;
}
