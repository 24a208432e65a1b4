// Starting, forgetting and joining the program's worker threads.
#include "appcore/work/WorkerThreads.h"

#include "appcore/work/WorkRefusedError.h"

namespace Tamsel {
namespace {

struct HandlerSlot {
    std::mutex lock;
    WorkerThreads::FailureHandler handler;
};

HandlerSlot& Unobserved()
{
    static HandlerSlot slot;
    return slot;
}

}

WorkerThreads::~WorkerThreads()
{
    Shutdown();
}

void WorkerThreads::JoinEnded()
{
    std::list<Worker> ended;
    {
        std::lock_guard guard(lock_);
        for (auto worker = workers_.begin(); worker != workers_.end();) {
            const auto next = std::next(worker);
            if (worker->Ended) {
                ended.splice(ended.end(), workers_, worker);
            }
            worker = next;
        }
    }
    // An ended thread has only to return: joining it does not wait.
    for (Worker& worker : ended) {
        worker.Thread.join();
    }
}

void WorkerThreads::Launch(Task task)
{
    JoinEnded();
    std::lock_guard guard(lock_);
    if (closed_) {
        throw WorkRefusedError();
    }
    const auto worker = workers_.emplace(workers_.end());
    try {
        worker->Thread = std::thread([this, worker, task = std::move(task)]() mutable {
            // Submit's packaged task keeps its failure in its future and Start hands its failure on;
            // only Start without a handler throws here, ending the process.
            task(stop_.get_token());
            // The work's captures go before the thread counts as ended.
            task = nullptr;
            std::lock_guard ending(lock_);
            worker->Ended = true;
        });
    } catch (...) {
        workers_.erase(worker);
        throw;
    }
}

void WorkerThreads::Start(std::function<void(std::stop_token)> work)
{
    Launch([work = std::move(work)](std::stop_token stop) {
        const FailureHandler handler = UnobservedFailureHandler();
        if (!handler) {
            // Uncaught, so that the process ends with the failing frames still on the stack.
            work(std::move(stop));
            return;
        }
        try {
            work(std::move(stop));
        } catch (...) {
            handler(std::current_exception());
        }
    });
}

WorkerThreads::FailureHandler WorkerThreads::SetUnobservedFailureHandler(FailureHandler handler)
{
    HandlerSlot& slot = Unobserved();
    std::lock_guard guard(slot.lock);
    return std::exchange(slot.handler, std::move(handler));
}

WorkerThreads::FailureHandler WorkerThreads::UnobservedFailureHandler()
{
    HandlerSlot& slot = Unobserved();
    std::lock_guard guard(slot.lock);
    return slot.handler;
}

void WorkerThreads::Shutdown()
{
    std::list<Worker> workers;
    {
        std::lock_guard guard(lock_);
        closed_ = true;
        workers = std::exchange(workers_, {});
    }
    stop_.request_stop();
    for (Worker& worker : workers) {
        worker.Thread.join();
    }
}

}
