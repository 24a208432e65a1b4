// The short rolling log of faults in the profile, rewritten whole on every fault.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tamsel {

class FaultLog {
public:
    FaultLog() = delete;

    // The log's place under the private root.
    static constexpr std::string_view RelativePath = "runtime/profile/faults.log";
    // At most this many UTF-16 code units are kept: the newest ones, so the file may begin inside
    // a record (never inside a character).
    static constexpr std::size_t UnitLimit = 65536;

    // Appends the record and a line feed to the UTF-8 file at the path (none yet: an empty one) and
    // replaces the file whole with the last UnitLimit units, through a temporary file renamed over
    // it, so that a crash or a failed write leaves the old log whole. Failures pass to the caller;
    // the caller serialises the calls.
    static void Append(const std::string& path, std::string_view record);

    // The file's last bytes, enough for UnitLimit units of any text, starting at a character;
    // "" when there is no file.
    static std::string Tail(const std::string& path);
};

}
