// The last good answer to one slow question, refreshed on a background thread with a short wait.
#pragma once

#include "appcore/work/ProgramWorkers.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

namespace Tamsel {

// At most one question is in flight at a time; callers that come while it runs wait on the same
// one. Nothing cancels or expires: an answer is replaced only by a later successful one. Safe from
// any thread.
template <typename T>
class CatalogAnswer {
public:
    static constexpr std::chrono::milliseconds WaitWithAnswer = std::chrono::seconds(3);
    static constexpr std::chrono::milliseconds WaitWithoutAnswer = std::chrono::seconds(20);

    explicit CatalogAnswer(std::function<T()> question, std::chrono::milliseconds waitWithAnswer = WaitWithAnswer,
        std::chrono::milliseconds waitWithoutAnswer = WaitWithoutAnswer)
        : question_(std::move(question))
        , waitWithAnswer_(waitWithAnswer)
        , waitWithoutAnswer_(waitWithoutAnswer)
    {
    }

    CatalogAnswer(const CatalogAnswer&) = delete;
    CatalogAnswer& operator=(const CatalogAnswer&) = delete;

    // Starts the question unless one is in flight and waits for it at most `wait` (when none is
    // given: the short wait once an answer exists, else the long one). A question that failed within
    // the wait raises its own error here, and the next call asks anew. Otherwise the last answer, or
    // the fallback while there is none.
    T Get(const T& fallback, std::optional<std::chrono::milliseconds> wait = std::nullopt)
    {
        Pending task;
        std::chrono::milliseconds chosen {};
        {
            std::lock_guard guard(lock_);
            if (!pending_) {
                pending_ = Start();
            }
            task = *pending_;
            chosen = wait.value_or(last_ ? waitWithAnswer_ : waitWithoutAnswer_);
        }
        // Outside the lock, so that concurrent callers wait on the same question together.
        if (task.result.wait_for(chosen) == std::future_status::ready) {
            std::unique_lock guard(lock_);
            if (pending_ && pending_->number == task.number) {
                pending_.reset();
            }
            try {
                last_ = task.result.get();
            } catch (...) {
                guard.unlock();
                throw;
            }
        }
        std::lock_guard guard(lock_);
        return last_ ? *last_ : fallback;
    }

    // The last answer, without asking; none while there is none.
    std::optional<T> Last()
    {
        std::lock_guard guard(lock_);
        return last_;
    }

private:
    struct Pending {
        std::uint64_t number = 0;
        std::shared_future<T> result;
    };

    // Runs the question on a worker thread: a question still running when its caller stops waiting
    // goes on and its answer is taken by a later call. A spooler question cannot be cut short, so
    // the program's end waits for it; the spooler's own time limits bound it.
    Pending Start()
    {
        std::future<T> result =
            ProgramWorkers::Threads().Submit([question = question_](std::stop_token) { return question(); });
        return {++started_, result.share()};
    }

    const std::function<T()> question_;
    const std::chrono::milliseconds waitWithAnswer_;
    const std::chrono::milliseconds waitWithoutAnswer_;
    std::mutex lock_;
    std::optional<T> last_;
    std::optional<Pending> pending_;
    std::uint64_t started_ = 0;
};

}
