// Where the workspace service is and how long an exchange may take, per set of program services.
#pragma once

#include "platform/https/HttpsClient.h"

#include <chrono>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct WorkspaceSettings {
    // "host" or "host:port" of the service; the root is "https://" + Host + "/api/v1".
    std::string Host = "workspace.ziver-quorin.ru";
    // Each request as a whole; longer only in tests on loaded machines.
    std::chrono::milliseconds Timeout = std::chrono::seconds(10);
    // For tests: the authority to trust in place of the system's, and "host:port:address" entries.
    std::string CertificateAuthorities {};
    std::vector<std::string> Resolve {};

    // An object whose text member "host" replaces the default host.
    static constexpr std::string_view FileName = "runtime/profile/workspace.json";
    static constexpr std::int64_t FileLimit = 16384;

    std::string Root() const { return "https://" + Host + "/api/v1"; }

    // The settings in force: the file's over the defaults, read at the first use, unless replaced.
    static WorkspaceSettings Current();
    // Replaces them, and the shared client made from them, for every later request.
    static void Configure(WorkspaceSettings settings);
    // A missing, oversized or damaged file, or a "host" that is no text, leaves the defaults; a
    // link on the path fails (SYMLINK_REFUSED), as do input/output errors.
    static WorkspaceSettings Read(const std::string& path);

    // The one client every workspace client shares, made from the settings in force: no cookies,
    // no redirects, the time-out per request, at most BodyLimit bytes of an answer.
    struct Transport {
        std::string Root;
        Orvane::Platform::HttpsClient Client;
    };
    static constexpr std::int64_t BodyLimit = 2'097'152; // 2 MiB
    static std::shared_ptr<const Transport> Shared();
};

}
