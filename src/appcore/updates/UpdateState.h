// The update state of the process, shared by the check, the download and the installation; kept in
// the program's set of services so that a test's fresh set starts from nothing.
#pragma once

#include "appcore/updates/ProgramUpdates.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace Tamsel {

struct UpdateState {
    UpdateSetup setup;
    int state = 0;
    std::optional<UpdateRelease> offered;
    std::optional<ProgramUpdates::Prepared> prepared;
    std::string failureText = "Нет подключения к интернету. Подключитесь и повторите.";
    std::int64_t downloadedBytes = 0;
    std::int64_t totalBytes = 0;
    std::int64_t neededBytes = 0;
    bool installAtExit = false;
    bool restartAfterInstall = false;
    bool checkedAtStart = false;
    // Requested when this state is replaced or its set of services ends: its checks and downloads
    // stop early, and what they post back finds the state no longer in force.
    std::stop_source stop;
    // Written by the feed's downloads on workers, read by the failure text on the UI thread.
    std::mutex feedFailureLock;
    std::exception_ptr lastFeedFailure;
};

// The state in force. Its fields change on the UI thread only.
std::shared_ptr<UpdateState> CurrentUpdateState();

}
