// The running copy's record runtime/profile/instance.json.
#include "appcore/host/HungCopy.h"

#include "core/Json.h"
#include "documents/Paths.h"
#include "platform/Processes.h"

#include <span>
#include <string>

namespace Tamsel::HungCopy {

namespace {

// Ticks from 0001-01-01 to 1970-01-01: 719,162 days × 864,000,000,000 ticks.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

}

std::int64_t UtcTicks(std::chrono::system_clock::time_point instant)
{
    // One tick is 100 ns: an instant one second after 1970 began gives 1,000,000,000 / 100 =
    // 10,000,000, so the result is 621,355,968,010,000,000. The division drops any part below a
    // tick.
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(instant.time_since_epoch()).count() / 100;
}

void Record()
{
    namespace Processes = Orvane::Platform::Processes;
    const int pid = Processes::CurrentId();
    Orvane::Core::Json record = Orvane::Core::Json::object();
    record["pid"] = pid;
    // Stored beside the id because the system reuses ids; the start time tells two holders apart.
    record["started"] = UtcTicks(Processes::StartTime(pid));
    const std::string text = Orvane::Core::CompactText(record);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // bytes points into text, which must therefore outlive this call.
    Paths::Atomic(Paths::At("runtime/profile/instance.json"), std::span(bytes, text.size()), RecordLimit);
}

}
