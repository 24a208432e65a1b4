/*
 * Makes home pictures one at a time, in the order posted, on a thread of ProgramWorkers. Post and
 * DropPending share the pending queue with Run under the lock; Run takes a request, has
 * HomePreviewBuild::Make draw it and delivers the result on that same thread. A request already
 * taken is out of DropPending's reach.
 */
#include "appcore/home/HomePreviewWorker.h"

#include "appcore/work/ProgramWorkers.h"

#include <optional>
#include <utility>

namespace Tamsel {

HomePreviewWorker::HomePreviewWorker(Deliver deliver, HomePreviewBuild::SceneOf build)
    : deliver_(std::move(deliver)), build_(std::move(build))
{
    loop_ = ProgramWorkers::Threads().Submit([this](std::stop_token workersStop) { Run(std::move(workersStop)); });
}

HomePreviewWorker::~HomePreviewWorker()
{
    // Run uses this object's members, so it must have returned before they go; without the stop,
    // an idle loop would keep the wait from ending.
    stop_.request_stop();
    loop_.wait();
}

void HomePreviewWorker::Post(HomePreviewRequest request)
{
    {
        const std::lock_guard guard(lock_);
        pending_.push_back(std::move(request));
    }
    wake_.notify_one();
}

void HomePreviewWorker::DropPending()
{
    // Declared outside the locked block, so the requests and their scenes are destroyed after the
    // lock is released.
    std::deque<HomePreviewRequest> dropped;
    {
        const std::lock_guard guard(lock_);
        dropped.swap(pending_);
    }
}

void HomePreviewWorker::Run(std::stop_token workersStop)
{
    // The program's end stops this loop as the owner's end does.
    const std::stop_callback forward(workersStop, [this] { stop_.request_stop(); });
    const std::stop_token stop = stop_.get_token();
    // Made on this thread: its session, caches and masks never meet another thread's.
    std::optional<TextShaper> shaper;
    while (true) {
        std::optional<HomePreviewRequest> request;
        {
            std::unique_lock guard(lock_);
            if (!wake_.wait(guard, stop, [this] { return !pending_.empty(); })) {
                return;
            }
            request.emplace(std::move(pending_.front()));
            pending_.pop_front();
        }
        HomePreviewResult result;
        try {
            // A shaper that could not be made is tried again at the next request.
            if (!shaper) {
                shaper.emplace();
            }
        } catch (...) {
            result.Path = request->Path;
            result.Size = request->Size;
            result.Failure = std::current_exception();
        }
        if (shaper) {
            result = HomePreviewBuild::Make(std::move(*request), *shaper, build_);
        }
        // The wait above still returns true after a stop while requests are pending, so this check
        // is what ends the loop then; the finished picture is discarded.
        if (stop.stop_requested()) {
            return;
        }
        // Being noexcept, it ends the program if delivery throws, instead of letting the loop stop
        // unnoticed.
        [this](HomePreviewResult delivered) noexcept { deliver_(std::move(delivered)); }(std::move(result));
    }
}

}
