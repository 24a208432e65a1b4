// The home window's previews made on a worker thread of their own, one after another, each handed
// back through a callback that posts it to the owner's thread.
#pragma once

#include "appcore/home/HomePreviewBuild.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>

namespace Tamsel {

// Reading a recent file (up to 64 MiB), hashing and building it would stall the UI thread at every
// rebuild, so one thread of the program's workers does it with a text shaper of its own, made at
// its first request. Post and DropPending from the owner's thread.
class HomePreviewWorker {
public:
    // Called on the worker's thread for every request taken; posts the result to the owner's
    // thread, where the cache is settled. It must not throw: a failure it throws ends the process,
    // as any thread's does.
    using Deliver = std::function<void(HomePreviewResult)>;

    // Throws WorkRefusedError when the program's worker threads are shutting down.
    explicit HomePreviewWorker(Deliver deliver, HomePreviewBuild::SceneOf build = &HomePreviewBuild::PreviewScene);
    HomePreviewWorker(const HomePreviewWorker&) = delete;
    HomePreviewWorker& operator=(const HomePreviewWorker&) = delete;
    // Drops the requests not begun and waits for the one in hand, whose result is not delivered.
    ~HomePreviewWorker();

    void Post(HomePreviewRequest request);
    // Drops the requests not begun (a rebuild asks for the list's pictures again).
    void DropPending();

private:
    void Run(std::stop_token workersStop);

    const Deliver deliver_;
    const HomePreviewBuild::SceneOf build_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<HomePreviewRequest> pending_;
    std::stop_source stop_;
    std::future<void> loop_;
};

}
