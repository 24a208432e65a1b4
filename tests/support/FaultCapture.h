// A fresh set of program services for fault-capture tests: nothing installed or remembered, the
// profile folder present and no fault log in it. Header only: it needs appcore, which the
// core-level helpers of this folder do not link.
#pragma once

#include "support/Files.h"

#include "appcore/host/faults/FaultLog.h"
#include "core/services/ScopedServices.h"
#include "documents/paths/Paths.h"

#include <filesystem>
#include <string>

namespace TestSupport {

class FaultCaptureScope {
public:
    FaultCaptureScope()
    {
        std::filesystem::create_directories(std::filesystem::path(LogPath()).parent_path());
        std::filesystem::remove(LogPath());
    }
    FaultCaptureScope(const FaultCaptureScope&) = delete;
    FaultCaptureScope& operator=(const FaultCaptureScope&) = delete;
    ~FaultCaptureScope() { std::filesystem::remove(LogPath()); }

    static std::string LogPath() { return Tamsel::Paths::At(Tamsel::FaultLog::RelativePath); }
    // The log's bytes, "" when there is none.
    static std::string Log() { return ReadFileOrEmpty(LogPath()); }

private:
    Orvane::Core::ScopedServices services_;
};

}
