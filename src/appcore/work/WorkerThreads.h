// The program's worker threads, owned by one object: each piece of work starts at once on a thread
// of its own, and the owner's end stops the work that listens and joins every thread.
#pragma once

#include <exception>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace Tamsel {

// A thread per piece of work rather than reused ones: the work blocks on the spooler, the name
// resolver or a printer for long, so none may wait behind another, and libcups keeps its server
// choice and default connection per thread, which a reused thread would carry into later work.
// Safe from any thread.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    // Shuts down.
    ~WorkerThreads();

    // Runs work(token) on a new thread; the token is stopped when the threads shut down, and work
    // that cannot stop early is waited for all the same. The future holds the result or the failure.
    // Throws WorkRefusedError once shutting down has begun.
    template <typename Work>
    auto Submit(Work work) -> std::future<std::invoke_result_t<Work&, std::stop_token>>
    {
        using Result = std::invoke_result_t<Work&, std::stop_token>;
        // Shared, since a thread's function is copied in and a packaged task only moves.
        auto task = std::make_shared<std::packaged_task<Result(std::stop_token)>>(std::move(work));
        std::future<Result> result = task->get_future();
        Launch([task](std::stop_token stop) { (*task)(std::move(stop)); });
        return result;
    }

    // Runs work(token) on a new thread, as Submit does, for work nobody waits for: its failure goes
    // to the unobserved-failure handler, and the process goes on. Without a handler the failure
    // leaves the thread, which ends the process as any thread's unhandled failure does.
    // Throws WorkRefusedError once shutting down has begun.
    void Start(std::function<void(std::stop_token)> work);

    // What a failure of started work is handed to, on the work's thread; process-wide, for every
    // set of worker threads (the program installs its fault capture once). Empty: none. Gives the
    // handler in force before.
    using FailureHandler = std::function<void(std::exception_ptr)>;
    static FailureHandler SetUnobservedFailureHandler(FailureHandler handler);

    // Stops taking work, stops the tokens, lets the running work end and joins every thread. Later
    // calls return at once. Never call it from the work itself: it would wait for itself.
    void Shutdown();

private:
    using Task = std::function<void(std::stop_token)>;

    struct Worker {
        std::thread Thread;
        bool Ended = false;
    };

    void JoinEnded();
    void Launch(Task task);
    static FailureHandler UnobservedFailureHandler();

    std::mutex lock_;
    bool closed_ = false;
    std::stop_source stop_;
    std::list<Worker> workers_;
};

}
