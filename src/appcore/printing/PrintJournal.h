// The print journal: one compact JSON line for every raw job the program decided on.
#pragma once

#include "appcore/printing/ZiverPrinterBinding.h"
#include "appcore/printing/ZiverPrintJob.h"
#include "appcore/printing/ZiverPrintOutcome.h"
#include "core/json/JsonFwd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// A value naming the journal file. Recording is serialised by one lock shared by every journal
// value of the process; reading takes no lock (a rewrite is an atomic replacement).
class PrintJournal {
public:
    // Past this the file is rewritten with its newer half.
    static constexpr std::int32_t SizeLimit = 1'048'576;
    // UTF-16 units of an outcome's detail that are kept.
    static constexpr std::size_t DetailLimit = 300;
    static constexpr int RecentLimit = 5000;

    explicit PrintJournal(std::string path);
    // The journal under the private root: runtime/profile/print-journal.jsonl.
    static PrintJournal OfProfile();

    const std::string& Path() const noexcept { return path_; }

    // Appends the entry's line, creating the file and its folders when missing; without a time
    // the print clock's current instant is used. SYMLINK_REFUSED (nothing written) when the file
    // or a folder above it is a link; file errors propagate; OUTPUT_LIMIT when even the newer half
    // is over the limit (the appended line stays).
    void Record(const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const ZiverPrintOutcome& outcome,
        std::optional<std::chrono::system_clock::time_point> time = std::nullopt) const;

    // The last lines that are JSON objects, oldest first: at most `count`, clamped to 1..5000.
    // A missing file gives none; damaged lines are left out.
    std::vector<Orvane::Core::Json> Recent(int count) const;

private:
    std::string path_;
};

}
