// The socket side of the hand-over: the later copy's request, and the first copy's server that
// takes one client at a time on a worker thread and hands each request to the UI thread.
#include "appcore/host/handover/ExternalOpen.h"

#include "appcore/host/handover/HandOverRequest.h"
#include "appcore/work/ProgramWorkers.h"
#include "platform/IoError.h"
#include "platform/local/LocalListener.h"

#include <array>
#include <condition_variable>
#include <mutex>

namespace Tamsel {

namespace {

using Orvane::Platform::LocalStream;
using Orvane::Platform::SocketWait::After;

// Whether the UI thread has run a posted request, told from its thread to the server's.
class Completion {
public:
    void Finish()
    {
        {
            std::lock_guard guard(lock_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    // True when finished before the wait ended or stop was requested.
    bool WaitFor(std::chrono::milliseconds wait, const std::stop_token& stop)
    {
        std::unique_lock guard(lock_);
        return changed_.wait_until(guard, stop, After(wait), [this] { return finished_; });
    }

private:
    std::mutex lock_;
    std::condition_variable_any changed_;
    bool finished_ = false;
};

// Finishes the completion however the posted work ends: a failure in it still means the UI thread took it.
class FinishOnExit {
public:
    explicit FinishOnExit(Completion& completion) : completion_(completion) {}
    FinishOnExit(const FinishOnExit&) = delete;
    FinishOnExit& operator=(const FinishOnExit&) = delete;
    ~FinishOnExit() { completion_.Finish(); }

private:
    Completion& completion_;
};

void Pause(std::chrono::milliseconds pause, const std::stop_token& stop)
{
    std::mutex lock;
    std::condition_variable_any woken;
    std::unique_lock guard(lock);
    woken.wait_until(guard, stop, After(pause), [] { return false; });
}

}

bool ExternalOpen::Ask(const std::string& path, std::chrono::milliseconds connectLimit) const
{
    try {
        LocalStream server = LocalStream::Connect(folder_, SocketName(), connectLimit, timings_.ConnectRetry);
        // The write shares the reply's limit: a running copy that stopped reading must not hold us.
        const auto deadline = After(timings_.ClientWait);
        server.WriteAll(HandOverRequest::Encode(path), deadline);
        std::array<unsigned char, 1> reply {};
        server.ReadExact(reply, deadline);
        return reply[0] == HandOverRequest::Taken;
    } catch (const Orvane::Platform::IoError&) {
        return false;
    } catch (const std::system_error&) {
        return false;
    }
}

void ExternalOpen::StartServer()
{
    if (server_.valid()) {
        return;
    }
    server_ = ProgramWorkers::Threads().Submit([this](std::stop_token workers) {
        // Ends at the program's shutdown of its workers, or at this object's end, whichever is first.
        const std::stop_callback forward(workers, [this] { serverStop_.request_stop(); });
        Serve(serverStop_.get_token());
    });
}

void ExternalOpen::Serve(std::stop_token stop)
{
    std::optional<Orvane::Platform::LocalListener> listener;
    while (!stop.stop_requested()) {
        bool failed = false;
        try {
            if (!listener) {
                listener.emplace(Orvane::Platform::LocalListener::Listen(folder_, SocketName()));
            }
            std::optional<LocalStream> client = listener->Accept(stop);
            if (!client) {
                return;
            }
            ServeOne(*client, stop);
        } catch (const std::exception&) {
            // A stalled, faulty or hostile client ends only its own connection; the pause keeps
            // one from keeping the server busy.
            failed = true;
        }
        if (failed) {
            Pause(timings_.PauseAfterFailure, stop);
        }
    }
}

void ExternalOpen::ServeOne(LocalStream& client, const std::stop_token& stop)
{
    const std::string path = HandOverRequest::Read(client, After(timings_.ReadLimit), stop);
    if (TakenInTime(path, stop)) {
        const std::array<unsigned char, 1> reply {HandOverRequest::Taken};
        // A client that asked and then stopped reading gets as long as a request may take.
        client.WriteAll(reply, After(timings_.ReadLimit), stop);
    }
    client.Close();
}

bool ExternalOpen::TakenInTime(const std::string& path, const std::stop_token& stop)
{
    const auto completion = std::make_shared<Completion>();
    dispatch_([this, alive = std::weak_ptr(alive_), completion, path] {
        const FinishOnExit finish(*completion);
        if (!alive.lock()) {
            return;
        }
        if (path.empty()) {
            Show();
        } else {
            Arrived(path);
        }
    });
    return completion->WaitFor(timings_.ReplyWait, stop);
}

}
