// One piece of work per index, spread over the machine's cores and ended before the call returns.
#pragma once

#include "appcore/work/OrderedBatch.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Tamsel {

// Runs work(i) for every i below count, each once, on up to one thread per core (the caller's
// among them); the threads are joined before it returns. The first failure is rethrown after the
// join, and no index is begun after it.
template <typename Work> void ParallelEach(std::size_t count, Work&& work)
{
    std::atomic<std::size_t> next {0};
    std::atomic<bool> failed {false};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto run = [&] {
        for (std::size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failed.exchange(true)) {
                    failure = std::current_exception();
                }
            }
        }
    };
    {
        const std::size_t helpers = std::min<std::size_t>(std::size_t(BatchThreads::Cores()), count) - (count > 0 ? 1 : 0);
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t) {
            threads.emplace_back(run);
        }
        run();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}
