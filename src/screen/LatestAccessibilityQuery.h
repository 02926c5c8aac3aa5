#pragma once
// Questions to other programs' accessibility trees that a GUI thread must never wait for.
// They run on the tree's own thread; a question asked while an earlier one is being
// answered replaces the one still waiting, and only the answer to the latest question
// comes back. Main thread only.
#include <functional>
#include <memory>

class AccessibilityTree;

class LatestAccessibilityQuery {
public:
    // Runs on the tree's thread and returns what to do with the answer on the main thread.
    using Work = std::function<std::function<void()>(AccessibilityTree&)>;

    explicit LatestAccessibilityQuery(AccessibilityTree& tree);
    // An answer still on its way is dropped, so the answer may refer to the query's owner.
    ~LatestAccessibilityQuery();
    LatestAccessibilityQuery(const LatestAccessibilityQuery&) = delete;
    LatestAccessibilityQuery& operator=(const LatestAccessibilityQuery&) = delete;

    // Asks; any earlier question not yet answered is dropped.
    void ask(Work work);
    // Drops the waiting question and any answer on its way.
    void cancel();
    // A question is asked and its answer has not come back.
    bool pending() const;

private:
    struct State;
    AccessibilityTree& tree_;
    std::shared_ptr<State> state_;
};
