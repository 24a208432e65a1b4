// Work of the printers window that blocks (spooler questions, probes, raw jobs) run on a program
// worker thread, awaited from the UI thread without blocking it.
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

// The work's result, or its failure, delivered through the future.
template <typename Work>
auto OnWorker(Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> result = promise->future();
    promise->start();
    ProgramWorkers::Threads().Submit([promise, work = std::move(work)](std::stop_token) mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}

}
