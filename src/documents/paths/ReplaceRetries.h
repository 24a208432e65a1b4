// The replacing rename with its retries; the rename and the pause are passed in so that the retry
// rule can be exercised without a file the system holds busy.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Tamsel::ReplaceRetries {

using Rename = std::function<void(const std::string& source, const std::string& target)>;
using Pause = std::function<void(std::chrono::milliseconds)>;

inline constexpr int MaxAttempts = 6;

// Runs beforeReplace (may be empty) and the rename; a transient input/output failure while the
// source still exists is retried after attempt × 100 ms, up to MaxAttempts attempts in all.
// Every other failure, and the last, passes to the caller.
void Run(const std::string& source, const std::string& target, const std::function<void()>& beforeReplace,
    const Rename& rename, const Pause& pause);

}
