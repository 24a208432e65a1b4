// The counter store's gate and lock file, waited for as long as another copy may briefly write.
#include "appcore/output/FieldCounterLock.h"

#include "core/services/TamselError.h"
#include "documents/publication/RunningCopyGuard.h"
#include "platform/files/PathText.h"

#include <thread>

namespace Tamsel {
namespace {

constexpr std::chrono::milliseconds RetryPause{25};

std::recursive_mutex& Gate()
{
    static std::recursive_mutex gate;
    return gate;
}

}

FieldCounterLock::FieldCounterLock(const std::string& counterFile)
    : gate_(Gate())
{
    const auto deadline = std::chrono::steady_clock::now() + Waiting;
    while (true) {
        try {
            file_.emplace(RunningCopyGuard::Lock(
                counterFile, Orvane::Platform::PathText::Parent(counterFile), counterFile + ".lock"));
            return;
        } catch (const InvalidDataError&) {
            // Another copy holds it: its writes are short, so wait for it up to the limit.
            if (std::chrono::steady_clock::now() >= deadline) {
                throw;
            }
        }
        std::this_thread::sleep_for(RetryPause);
    }
}

}
