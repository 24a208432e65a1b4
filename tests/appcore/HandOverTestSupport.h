// Stand-ins for the hand-over tests: a UI thread that runs posted work in order, a main window
// that records what is asked of it, and waits short enough for tests.
#pragma once

#include "appcore/host/handover/ExternalOpen.h"
#include "appcore/host/handover/HandOverWindow.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HandOverTestSupport {

// Waits a test can afford; the server's reply wait stays below the client's wait, as in the program.
Tamsel::HandOverTimings ShortTimings();

// A thread that runs posted work one piece after another, as the program's UI thread does.
class FakeUiThread {
public:
    FakeUiThread();
    FakeUiThread(const FakeUiThread&) = delete;
    FakeUiThread& operator=(const FakeUiThread&) = delete;
    // Runs what was posted before, then ends the thread.
    ~FakeUiThread();

    Tamsel::UiDispatch Dispatch();
    // Runs the work on the UI thread after everything posted before it, and waits for it.
    void Run(const std::function<void()>& work);
    // The failures that escaped posted work, as their messages.
    std::vector<std::string> Escaped();

private:
    void Post(std::function<void()> work);
    void Loop();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::string> escaped_;
    bool ending_ = false;
    std::thread thread_;
};

// A main window that records each call as a line: "open <path>", "raise", "restore",
// "failure <text>", with " | <message>" after it when a failure is given. OpenPath throws what
// `failOpen` throws, when it is set.
class RecordingWindow : public Tamsel::HandOverWindow {
public:
    void OpenPath(const std::string& path) override;
    void Raise() override;
    void RestoreAndRaise() override;
    void ShowFailure(const std::string& text, const std::exception_ptr& failure) override;

    std::vector<std::string> Calls();
    std::function<void()> failOpen;

private:
    void Record(std::string call);

    std::mutex lock_;
    std::vector<std::string> calls_;
};

// A dispatcher for a copy that must never post (a later copy handing over).
Tamsel::UiDispatch NoDispatch();

}
