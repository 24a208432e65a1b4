// One release of the update feed, as the program uses it.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

struct UpdateRelease {
    std::string Version;
    std::string DisplayVersion;
    std::string Url;
    std::int64_t Length = 0;
    // The archive's Ed25519 signature in Base64.
    std::string Signature;
    // As the feed gives it; empty when absent.
    std::string Os;
    std::string Notes;

    bool operator==(const UpdateRelease&) const = default;
};

}
