// Blocking work (spooler questions, probes, sends) run on one of the program's worker threads, its
// result awaited on the UI thread without blocking it.
#pragma once

#include "appcore/work/ProgramWorkers.h"

#include <QFuture>
#include <QPromise>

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

}
