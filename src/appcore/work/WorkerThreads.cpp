// Starting, forgetting and joining the program's worker threads.
#include "appcore/work/WorkerThreads.h"

#include "appcore/work/WorkRefusedError.h"

namespace Tamsel {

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
            // A packaged task keeps its failure in its future: nothing is thrown here.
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
