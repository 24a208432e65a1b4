// The one-time permission to send exactly one job's bytes to one queue.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

// Every member must match the job, its profile and its binding exactly; spent by its first dispatch.
struct ZiverPrintApproval {
    std::string JobId;
    std::string Sha256;
    std::string ProfileId;
    std::int32_t ProfileRevision = 0;
    std::string Queue;
    std::int32_t Copies = 0;

    friend bool operator==(const ZiverPrintApproval&, const ZiverPrintApproval&) = default;
};

}
