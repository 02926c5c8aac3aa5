#pragma once
#include <functional>
#include <vector>

// The work of one request in a chain where each request waits for the one before
// it to finish, so at most one does work at a time. Main thread only.
class ChainedTask {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }
    // Runs the step once this task has finished; at once when it already has.
    void whenFinished(std::function<void()> step);
    void finish();

private:
    bool cancelled_ = false;
    bool finished_ = false;
    std::vector<std::function<void()>> waiting_;
};
