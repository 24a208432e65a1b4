// Appends text to log files in the evidence folder, within a cap on the bytes one process writes.
#include "appcore/host/start/TraceLedger.h"

#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"

#include <fstream>
#include <system_error>

namespace Tamsel {

TraceLedger& TraceLedger::Process()
{
    static TraceLedger ledger(ProcessCap);
    return ledger;
}

void TraceLedger::Append(std::string_view relative, std::string_view text)
{
    const std::lock_guard<std::mutex> hold(lock_);
    // Compared against what is left, so the sum itself can never overflow.
    if (text.size() > static_cast<std::uint64_t>(cap_ - total_)) {
        throw TamselError("SESSION_TRACE_CAP", "");
    }
    const std::string full = Paths::Checked(Paths::At(relative), {"evidence"});
    std::ofstream file(full, std::ios::binary | std::ios::app);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
        throw Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), "append: " + full, full);
    }
    total_ += static_cast<std::int64_t>(text.size());
}

}
