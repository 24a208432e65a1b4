// The replacing rename with its retries; the rename and the pause are passed in so that the retry
// rule can be exercised without a file the system holds busy.
#include "documents/paths/ReplaceRetries.h"

#include "platform/files/FileSystem.h"
#include "platform/IoError.h"

namespace Tamsel::ReplaceRetries {

namespace FileSystem = Orvane::Platform::FileSystem;

void Run(const std::string& source, const std::string& target, const std::function<void()>& beforeReplace,
    const Rename& rename, const Pause& pause)
{
    for (int attempt = 1;; ++attempt) {
        if (beforeReplace) {
            beforeReplace();
        }
        try {
            rename(source, target);
            return;
        } catch (const Orvane::Platform::IoError& failure) {
            if (attempt >= MaxAttempts || !FileSystem::TransientReplaceFailure(failure) || !FileSystem::FileExists(source)) {
                throw;
            }
        }
        pause(std::chrono::milliseconds(100 * attempt));
    }
}

}
