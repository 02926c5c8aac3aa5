#pragma once
#include <QMutex>
#include <functional>
#include <map>
#include <memory>

// A cancellation flag shared between the caller of asynchronous work and the work.
// Copies share the flag. Handlers run once, on the thread that cancels.
class CancellationToken {
public:
    CancellationToken();

    bool isCancelled() const;
    void cancel() const;
    // Runs the handler on cancellation, at once when already cancelled. The id
    // removes it again (0 when it already ran).
    quint64 onCancel(std::function<void()> handler) const;
    void removeHandler(quint64 id) const;

private:
    struct State {
        mutable QMutex mutex;
        bool cancelled = false;
        quint64 nextID = 1;
        std::map<quint64, std::function<void()>> handlers;
    };
    std::shared_ptr<State> state_;
};
