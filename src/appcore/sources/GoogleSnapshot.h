// The file a Google sheet's download is kept in while the new table is read from it: its name, and
// which files of the profile folder are such snapshots left behind by a program that ended early.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Tamsel {

class GoogleSnapshot {
public:
    GoogleSnapshot() = delete;

    // Snapshots older than this were left by a run that ended before it could delete them.
    static constexpr std::chrono::hours StaleAfter {24};

    // "google-" + 32 lower-case hexadecimal digits of a new GUID + ".csv".
    static std::string NewName();
    // A name NewName could have given.
    static bool IsName(std::string_view name);
    // The snapshots in the folder last written before `now` − StaleAfter removed; what cannot be
    // removed stays for a later run.
    static void RemoveStale(const std::string& folder, std::chrono::system_clock::time_point now);
};

}
