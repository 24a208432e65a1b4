// Stand-ins for the hand-over tests: a UI thread, a recording main window and short waits.
#include "HandOverTestSupport.h"

#include <future>
#include <stdexcept>

namespace HandOverTestSupport {

using namespace std::chrono_literals;

Tamsel::HandOverTimings ShortTimings()
{
    Tamsel::HandOverTimings timings;
    timings.ReadLimit = 300ms;
    timings.ReplyWait = 500ms;
    timings.ClientWait = 1000ms;
    timings.ConnectLimit = 1000ms;
    timings.PauseAfterFailure = 200ms;
    timings.ConnectRetry = 5ms;
    return timings;
}

// The thread starts inside the constructor, so thread_ must stay the last member: Loop uses the
// lock, the queue and ending_ at once.
FakeUiThread::FakeUiThread() : thread_([this] { Loop(); }) {}

FakeUiThread::~FakeUiThread()
{
    {
        std::lock_guard guard(lock_);
        // Set under the lock, so that Loop cannot miss it between testing its condition and going
        // to sleep.
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

Tamsel::UiDispatch FakeUiThread::Dispatch()
{
    return [this](std::function<void()> work) { Post(std::move(work)); };
}

void FakeUiThread::Post(std::function<void()> work)
{
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(work));
    }
    changed_.notify_all();
}

// Waits for the posted work, which is why capturing the local promise and the work by reference
// holds. A failure is thrown again in the caller and never reaches escaped_. Called on the UI
// thread itself, it would wait forever.
void FakeUiThread::Run(const std::function<void()>& work)
{
    std::promise<void> done;
    Post([&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

std::vector<std::string> FakeUiThread::Escaped()
{
    std::lock_guard guard(lock_);
    return escaped_;
}

void FakeUiThread::Loop()
{
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return ending_ || !queue_.empty(); });
        // An empty queue after the wait means that ending_ is set, so work still queued at the end
        // runs first.
        if (queue_.empty()) {
            return;
        }
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        // Work runs without the lock, so it may post more work itself.
        guard.unlock();
        // The program's own loop hands such failures to the fault capture.
        try {
            work();
        } catch (const std::exception& failure) {
            guard.lock();
            escaped_.push_back(failure.what());
            // Goes back to the wait with the lock already held; locking again below would throw.
            continue;
        }
        guard.lock();
    }
}

void RecordingWindow::OpenPath(const std::string& path)
{
    // Runs before the call is recorded, so an open that throws leaves no "open" line.
    if (failOpen) {
        failOpen();
    }
    Record("open " + path);
}

void RecordingWindow::Raise()
{
    Record("raise");
}

void RecordingWindow::RestoreAndRaise()
{
    Record("restore");
}

void RecordingWindow::ShowFailure(const std::string& text, const std::exception_ptr& failure)
{
    if (!failure) {
        Record("failure " + text);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& shown) {
        Record("failure " + text + " | " + shown.what());
    }
}

std::vector<std::string> RecordingWindow::Calls()
{
    std::lock_guard guard(lock_);
    return calls_;
}

void RecordingWindow::Record(std::string call)
{
    std::lock_guard guard(lock_);
    calls_.push_back(std::move(call));
}

Tamsel::UiDispatch NoDispatch()
{
    return [](const std::function<void()>&) { throw std::logic_error("a later copy posted to its UI thread"); };
}

}
