// The running copy's record runtime/profile/instance.json.
#include "appcore/host/start/HungCopy.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/measures/UtcTicks.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/processes/DetachedProgram.h"
#include "platform/IoError.h"
#include "platform/system/KnownFolders.h"
#include "platform/processes/Processes.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace Tamsel::HungCopy {

namespace {

using Orvane::Core::Json;

// The start times of one process, read at two moments, may differ by the clock's adjustments in
// between: the same second is allowed (10,000,000 ticks of 100 ns).
constexpr std::int64_t StartTolerance = 10'000'000;

struct RunningCopy {
    int pid = 0;
    std::int64_t started = 0;
};

std::optional<RunningCopy> Recorded()
{
    const auto damaged = [] { return std::make_exception_ptr(InvalidDataError("instance.json")); };
    const std::optional<std::vector<unsigned char>> bytes =
        Paths::ReadBounded(RecordPath(), RecordLimit, damaged, damaged, damaged, true);
    if (!bytes) {
        return std::nullopt;
    }
    const Json record = Orvane::Core::StrictJson::ParseComposition(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    const auto pid = record.find("pid");
    const auto started = record.find("started");
    if (pid == record.end() || started == record.end() || !pid->is_number_integer() || !started->is_number_integer()) {
        return std::nullopt;
    }
    const auto id = pid->get<std::int64_t>();
    if (id <= 0 || id > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return RunningCopy {static_cast<int>(id), started->get<std::int64_t>()};
}

// Bounds on the real start, so that no recorded number can overflow the comparison.
bool StartedAsRecorded(const RunningCopy& copy)
{
    const std::int64_t started = Orvane::Core::UtcTicks(Orvane::Platform::Processes::StartTime(copy.pid));
    return copy.started >= started - StartTolerance && copy.started <= started + StartTolerance;
}

bool Unusable(const std::exception& failure)
{
    return ExpectedFailure::Is(std::current_exception()) || dynamic_cast<const JsonParseError*>(&failure) != nullptr;
}

}

std::string RecordPath() { return Paths::At("runtime/profile/instance.json"); }

void Record()
{
    namespace Processes = Orvane::Platform::Processes;
    const int pid = Processes::CurrentId();
    Orvane::Core::Json record = Orvane::Core::Json::object();
    record["pid"] = pid;
    record["started"] = Orvane::Core::UtcTicks(Processes::StartTime(pid));
    const std::string text = Orvane::Core::CompactText(record);
    Paths::Atomic(RecordPath(), text, RecordLimit);
}


bool RecordedCopyRuns()
{
    try {
        const std::optional<RunningCopy> copy = Recorded();
        if (!copy) {
            return false;
        }
        return StartedAsRecorded(*copy);
    } catch (const std::exception& failure) {
        // A damaged record or a process gone: no copy to rely on. Thinking one absent that runs
        // costs only a start that hands over to it.
        if (Unusable(failure)) {
            return false;
        }
        throw;
    }
}

std::optional<Orvane::Platform::ProcessHandle> Running()
{
    namespace Processes = Orvane::Platform::Processes;
    try {
        const std::optional<RunningCopy> copy = Recorded();
        if (!copy || copy->pid == Processes::CurrentId()) {
            return std::nullopt;
        }
        // The handle first, then the checks: a process that took the id before the checks fails
        // them, and one that takes it after them is out of the handle's reach.
        Orvane::Platform::ProcessHandle handle = Orvane::Platform::ProcessHandle::Open(copy->pid);
        if (Processes::Name(copy->pid) != Processes::Name(Processes::CurrentId()) || !StartedAsRecorded(*copy)) {
            return std::nullopt;
        }
        return handle;
    } catch (const std::exception& failure) {
        if (Unusable(failure)) {
            return std::nullopt;
        }
        throw;
    }
}

bool End(Orvane::Platform::ProcessHandle& copy, std::chrono::milliseconds limit)
{
    try {
        copy.Kill();
    } catch (const Orvane::Platform::IoError&) {
        // Already gone, or not ours to end: the wait tells which.
    }
    try {
        return copy.WaitForExit(limit);
    } catch (const Orvane::Platform::IoError&) {
        return copy.Exited();
    }
}

void StartAgain(const std::vector<std::string>& arguments)
{
    try {
        std::vector<std::string> command {Orvane::Platform::KnownFolders::ProgramFile()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Orvane::Platform::DetachedProgram::Start(command);
    } catch (const Orvane::Platform::IoError&) {
        // Nothing to show: the window closes and the user starts the program by hand.
    }
}

}
