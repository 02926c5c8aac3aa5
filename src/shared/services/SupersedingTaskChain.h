#pragma once
#include "shared/services/ChainedTask.h"

#include <QCoreApplication>
#include <QFuture>
#include <QTimer>
#include <memory>
#include <type_traits>

// Requests of which only the newest counts: each one raises the generation and cancels
// the one before it, and its work starts only once the one before has finished. A
// result is delivered only while its request is neither cancelled nor superseded and
// the chain still exists. Main thread.
class SupersedingTaskChain {
public:
    struct Request {
        int generation = 0;
        std::shared_ptr<ChainedTask> previous;
    };

    SupersedingTaskChain() = default;
    SupersedingTaskChain(const SupersedingTaskChain&) = delete;
    SupersedingTaskChain& operator=(const SupersedingTaskChain&) = delete;

    int generation() const { return state_->generation; }
    // Raises the generation and cancels the request in flight.
    void cancel();
    // Cancels the request in flight and opens a new one; its work begins with start().
    Request supersede();

    // On a later turn of the context's event loop, once the request before has finished,
    // runs the work (which returns a future) unless the request no longer counts, and
    // hands the future's result to the delivery if it still counts then.
    template <typename Work, typename Deliver>
    void start(QObject* context, const Request& request, Work work, Deliver deliver);

private:
    struct State {
        int generation = 0;
        std::shared_ptr<ChainedTask> task;
    };
    template <typename> struct FutureResult;
    template <typename T> struct FutureResult<QFuture<T>> { using type = T; };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <typename Work, typename Deliver>
void SupersedingTaskChain::start(QObject* context, const Request& request, Work work, Deliver deliver) {
    using Result = typename FutureResult<std::invoke_result_t<Work&>>::type;
    auto task = std::make_shared<ChainedTask>();
    state_->task = task;
    auto counts = [state = std::weak_ptr<State>(state_), task, generation = request.generation] {
        const auto alive = state.lock();
        return !task->isCancelled() && alive && alive->generation == generation;
    };
    auto run = [task, counts, work = std::move(work), deliver = std::move(deliver)] {
        if (!counts()) {
            task->finish();
            return;
        }
        work().then(QCoreApplication::instance(), [task, counts, deliver](Result result) {
            if (counts())
                deliver(std::move(result));
            task->finish();
        });
    };
    QTimer::singleShot(0, context, [previous = request.previous, run] {
        if (previous)
            previous->whenFinished(run);
        else
            run();
    });
}
