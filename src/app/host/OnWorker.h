// Blocking work run on one of the program's worker threads, its result awaited on the UI thread.
#pragma once

#include "appcore/work/ProgramWorkers.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <stop_token>
#include <utility>

namespace Tamsel {

// The future finishes with the work's result or failure; awaiting it with QCoro resumes on the
// thread that awaits.
template <typename Work>
auto OnWorker(Work work) -> QFuture<std::invoke_result_t<Work&, std::stop_token>>
{
    using Result = std::invoke_result_t<Work&, std::stop_token>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> result = promise->future();
    promise->start();
    ProgramWorkers::Threads().Submit([promise, work = std::move(work)](std::stop_token stop) mutable {
        try {
            promise->addResult(work(std::move(stop)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}

}
