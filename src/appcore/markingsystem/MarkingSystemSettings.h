// Where the marking-system connection finds the CryptoPro tools and the two services, one set
// per set of program services; the CSP's Linux place and the services' own hosts by default.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel {

struct MarkingSystemSettings {
    // Holds "certmgr" and "csptest".
    std::string ToolFolder = "/opt/cprocsp/bin/amd64";
    // Named in the message when the tools are missing: where the CSP is had.
    std::string MakerDomain = "cryptopro.ru";
    // "host" or "host:port" of the marking system's API and of the order station, by stand.
    std::string TrueApiWork = "markirovka.crpt.ru";
    std::string TrueApiSandbox = "markirovka.sandbox.crptech.ru";
    std::string SuzWork = "suzgrid.crpt.ru";
    std::string SuzSandbox = "suz.sandbox.crptech.ru";
    // How long a listing and a signing may run; shorter only in tests.
    std::chrono::milliseconds ListTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds SignTimeout = std::chrono::seconds(120);

    // Where the user's own settings are kept: an object whose text members "toolFolder",
    // "makerDomain", "trueApiWork", "trueApiSandbox", "suzWork" and "suzSandbox" replace the defaults.
    static constexpr std::string_view FileName = "runtime/profile/marking-system.json";
    static constexpr std::int64_t FileLimit = 16384;

    // The settings in force: the file's over the defaults, read at the first use in a set of program
    // services, unless replaced.
    static MarkingSystemSettings Current();
    // Replaces them for every later call.
    static void Configure(MarkingSystemSettings settings);
    // The file's settings over the defaults; a missing, oversized or damaged file, or a member that is
    // no text, leaves the defaults. A link on the path fails (SYMLINK_REFUSED), as do input/output errors.
    static MarkingSystemSettings Read(const std::string& path);
};

}
