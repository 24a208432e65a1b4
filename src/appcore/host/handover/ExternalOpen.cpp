// The UI side of the hand-over: the lock that makes the first copy, and what the first copy does
// with documents handed to it.
#include "appcore/host/handover/ExternalOpen.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/handover/HandOverDocument.h"
#include "appcore/host/handover/HandOverName.h"
#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"
#include "platform/system/RuntimeFolder.h"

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

// The failures the user can act on, and a label whose JSON is broken: a damaged file, not a fault
// of the program.
bool ShownWhenNotOpened(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const JsonParseError&) {
        return true;
    } catch (...) {
        return ExpectedFailure::Is(failure);
    }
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
        if (failure.Code() != std::errc::resource_unavailable_try_again) {
            throw;
        }
    }
    // A file that is no label is handed over when no argument names one, so that the running copy
    // says why it does not open it.
    const std::string path = HandOverDocument::Named(args);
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
    dispatch_([this, alive = std::weak_ptr(alive_), path] {
        if (alive.lock()) {
            Open(path);
        }
    });
}

void ExternalOpen::Open(const std::string& path)
{
    if (window_ == nullptr) {
        return;
    }
    try {
        if (const std::optional<std::string> refusal = HandOverDocument::Refusal(path)) {
            // As an empty request would: the window comes back, and the box with it.
            window_->RestoreAndRaise();
            window_->ShowFailure(HandOverDocument::NotOpened(path, *refusal), nullptr);
            return;
        }
        window_->OpenPath(path);
        window_->Raise();
    } catch (...) {
        if (!ShownWhenNotOpened(std::current_exception())) {
            throw;
        }
        window_->ShowFailure(HandOverDocument::NotOpened(path, std::current_exception()), std::current_exception());
    }
}

}
