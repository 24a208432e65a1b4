// Appends text to log files in the evidence folder, within a cap on the bytes one process writes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

namespace Tamsel {

// Safe from any thread: one lock covers the cap check, the append and the count.
class TraceLedger {
public:
    static constexpr std::int64_t ProcessCap = 67'108'864; // 64 MiB, summed over all ledger files

    // The ledger of this process, with ProcessCap.
    static TraceLedger& Process();

    explicit TraceLedger(std::int64_t cap) : cap_(cap) {}
    TraceLedger(const TraceLedger&) = delete;
    TraceLedger& operator=(const TraceLedger&) = delete;

    // Appends the UTF-8 text to the file at `relative` under the private root, creating it when
    // missing. Fails with SESSION_TRACE_CAP when the bytes written so far and these would pass the
    // cap (nothing is written then), with PATH_OUTSIDE_STAGE for a path outside "evidence" and
    // SYMLINK_REFUSED through a link. Only an append that succeeded counts.
    void Append(std::string_view relative, std::string_view text);

private:
    std::mutex lock_;
    const std::int64_t cap_;
    std::int64_t total_ = 0;
};

}
