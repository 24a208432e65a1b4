// Whether a copy of the program runs to serve the verb's request, and starting one when none does.
#include "appcore/autoprint/AutoPrintCommand.h"

#include "appcore/host/ExpectedFailure.h"
#include "appcore/host/HungCopy.h"
#include "core/Json.h"
#include "core/StrictJson.h"
#include "core/TamselError.h"
#include "documents/Paths.h"
#include "platform/DetachedProgram.h"
#include "platform/IoError.h"
#include "platform/KnownFolders.h"
#include "platform/Processes.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// The start times of one process, read at two moments, may differ by the clock's adjustments in
// between; the hung-copy lookup allows the same second (10,000,000 ticks of 100 ns).
constexpr std::int64_t StartTolerance = 10'000'000;

struct RunningCopy {
    int pid = 0;
    std::int64_t started = 0;
};

std::optional<RunningCopy> Recorded()
{
    const auto damaged = [] { return std::make_exception_ptr(InvalidDataError("instance.json")); };
    const std::optional<std::vector<unsigned char>> bytes = Paths::ReadBounded(
        Paths::At("runtime/profile/instance.json"), HungCopy::RecordLimit, damaged, damaged, damaged, true);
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

}

bool AutoPrintCommand::Running()
{
    try {
        const std::optional<RunningCopy> copy = Recorded();
        if (!copy) {
            return false;
        }
        const std::int64_t started = HungCopy::UtcTicks(Orvane::Platform::Processes::StartTime(copy->pid));
        // Bounds on the real start, so that no recorded number can overflow the comparison.
        return copy->started >= started - StartTolerance && copy->started <= started + StartTolerance;
    } catch (const std::exception& failure) {
        // A damaged record or a process gone: no copy to rely on. Thinking one absent that runs
        // costs only a start that hands over to it.
        if (ExpectedFailure::Is(std::current_exception()) || dynamic_cast<const JsonParseError*>(&failure) != nullptr) {
            return false;
        }
        throw;
    }
}

void AutoPrintCommand::StartProgram()
{
    std::string program;
    try {
        program = Orvane::Platform::KnownFolders::ProgramFile();
    } catch (const Orvane::Platform::IoError&) {
        throw InvalidOperationError("путь программы");
    }
    Orvane::Platform::DetachedProgram::Start({program});
}

}
