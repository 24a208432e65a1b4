// The UI side of the hand-over: the lock that makes the first copy, and what the first copy does
// with documents handed to it.
#include "appcore/host/ExternalOpen.h"

#include "appcore/host/ExpectedFailure.h"
#include "appcore/host/HandOverName.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/PathText.h"
#include "platform/RuntimeFolder.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace Tamsel {

namespace {

bool EndsWithLabelExtension(const std::string& path)
{
    const auto lower = [](char letter) { return letter >= 'A' && letter <= 'Z' ? char(letter - 'A' + 'a') : letter; };
    return path.size() >= 3 && path[path.size() - 3] == '.' && lower(path[path.size() - 2]) == 'o'
        && lower(path[path.size() - 1]) == 'v';
}

}

ExternalOpen::ExternalOpen(std::string runtimeFolder, const std::string& userName, UiDispatch dispatch,
    HandOverTimings timings)
    : folder_(std::move(runtimeFolder)), name_(HandOverName::For(userName)), dispatch_(std::move(dispatch)),
      timings_(timings)
{
    Orvane::Platform::RuntimeFolder::Prepare(folder_);
}

ExternalOpen::~ExternalOpen()
{
    // The stop is requested before the wait, which otherwise could last as long as the server
    // runs. The future is invalid if no server was started, and waiting on it would be undefined.
    serverStop_.request_stop();
    if (server_.valid()) {
        server_.wait();
    }
}

bool ExternalOpen::Ziver(const std::string& path)
{
    return EndsWithLabelExtension(path) && Orvane::Platform::FileSystem::FileExists(path);
}

HandOverOutcome ExternalOpen::HandOver(const std::vector<std::string>& args)
{
    // The kernel drops a flock when its holder dies, so the lock of a crashed copy is simply free.
    try {
        lock_.emplace(Orvane::Platform::LockFile::Hold(
            Orvane::Platform::PathText::Join(folder_, LockName()), Orvane::Platform::LockFile::Removal::Keep));
    } catch (const Orvane::Platform::IoError& failure) {
        // This error alone means that another copy holds the lock. lock_ then stays empty, which
        // is what sends the call to Ask below; other errors go to the caller.
        if (failure.Code() != std::errc::resource_unavailable_try_again) {
            throw;
        }
    }
    const auto first = std::find_if(args.begin(), args.end(), [](const std::string& arg) { return Ziver(arg); });
    // A relative name holds only for this process's working directory, so it is made absolute
    // before another copy may receive it. Only the first suitable argument is used; with none, the
    // path is empty and Ask is still called.
    const std::string path = first == args.end() ? std::string() : Orvane::Platform::PathText::Absolute(*first);
    if (lock_) {
        if (!path.empty()) {
            pending_.push_back(path);
        }
        return HandOverOutcome::FirstCopy;
    }
    return Ask(path, timings_.ConnectLimit) ? HandOverOutcome::HandedOver : HandOverOutcome::NoAnswer;
}

void ExternalOpen::Ready(HandOverWindow& window, const std::function<void()>& registerTypes)
{
    // Set before the queue is drained, because Open drops a path while there is no window.
    window_ = &window;
    ResumeFiles();
    StartServer();
    if (registerTypes) {
        registerTypes();
    }
}

void ExternalOpen::ResumeFiles()
{
    while (!pending_.empty()) {
        StartOpen(pending_.front());
        pending_.pop_front();
    }
}

void ExternalOpen::Arrived(const std::string& path)
{
    if (window_ != nullptr) {
        StartOpen(path);
    } else {
        pending_.push_back(path);
    }
}

void ExternalOpen::Show()
{
    if (window_ != nullptr) {
        window_->RestoreAndRaise();
    }
}

void ExternalOpen::StartOpen(const std::string& path)
{
    // The task holds its own copy of the path, since ResumeFiles pops the element this reference
    // names. The weak pointer makes a task that runs after alive_ has gone do nothing.
    dispatch_([this, alive = std::weak_ptr(alive_), path] {
        if (alive.lock()) {
            Open(path);
        }
    });
}

void ExternalOpen::Open(const std::string& path)
{
    // The file is tested again here, as it may have vanished between the request and this task.
    if (window_ == nullptr || !Ziver(path)) {
        return;
    }
    try {
        window_->OpenPath(path);
        window_->Raise();
    } catch (...) {
        // Only the expected kinds are shown in the window; anything else leaves the dispatched
        // task as an exception.
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        window_->ShowFailure(std::current_exception());
    }
}

}
