// Blocking work (spooler questions, probes, sends) run on one of the program's worker threads, its
// result awaited on the UI thread without blocking it.
#pragma once

#include "appcore/work/ProgramWorkers.h"
#include "appcore/work/WorkRefusedError.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace Tamsel {

namespace OnWorkerDetail {

// Work may take the worker's stop token, or nothing.
template <typename Work>
decltype(auto) Invoke(Work& work, std::stop_token stop)
{
    if constexpr (std::is_invocable_v<Work&, std::stop_token>) {
        return work(std::move(stop));
    } else {
        return work();
    }
}

}

// The future finishes with the work's result or failure; awaiting it with QCoro resumes on the
// thread that awaits.
template <typename Work>
auto OnWorker(Work work) -> QFuture<std::decay_t<decltype(OnWorkerDetail::Invoke(work, std::stop_token {}))>>
{
    using Result = std::decay_t<decltype(OnWorkerDetail::Invoke(work, std::stop_token {}))>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> result = promise->future();
    promise->start();
    ProgramWorkers::Threads().Submit([promise, work = std::move(work)](std::stop_token stop) mutable {
        try {
            promise->addResult(OnWorkerDetail::Invoke(work, std::move(stop)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}

// The finished future's result moved out of it. Awaiting the future itself copies the result and
// leaves the kept one to go with the future's last copy, both on the UI thread: slow for a large table.
// Taking the result empties the future for every copy: none may be waited on afterwards.
template <typename Result>
QCoro::Task<Result> TakenWhenDone(QFuture<Result> future)
{
    co_await QFuture<void>(future);
    co_return future.takeResult();
}

// Lets go of the caller's hold on a large value on a worker: freeing a big table holds the UI thread
// for tens of milliseconds. The worker takes the value out of the box, so whichever copy of the work
// ends last frees nothing; while the workers shut down it goes at once.
template <typename Value>
void ReleaseOnWorker(std::shared_ptr<Value> value)
{
    auto box = std::make_shared<std::shared_ptr<Value>>(std::move(value));
    try {
        ProgramWorkers::Threads().Start([box](std::stop_token) { const std::shared_ptr<Value> taken = std::move(*box); });
    } catch (const WorkRefusedError&) {
        // Freed here, with the box.
    }
}

}
