// The file "last-exit" beside the recovery files.
#include "appcore/host/start/ExitMarker.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/start/HungCopy.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/processes/Processes.h"

#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

namespace Tamsel::ExitMarker {

namespace {

// Far above "running " and any process id; a larger file is no marker of ours.
constexpr std::int32_t MarkerLimit = 4096;

constexpr std::string_view MarkerSpaces = " \t\n\v\f\r";

// The result is a view into the given text and is valid only as long as that text is. Text of
// white space alone gives an empty view.
std::string_view MarkerTrimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(MarkerSpaces);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(MarkerSpaces) - first + 1);
}

// Parses by hand so that the entire text must be a number: white space may surround it and one
// sign may lead, but "+", "- 5" and "12a" give none.
std::optional<std::int32_t> MarkerInteger(std::string_view text)
{
    text = MarkerTrimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // Ten digits at most fit; leading zeros are allowed, so the digits are read one by one.
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
        // The bound is one above the largest 32-bit value, so that 2147483648 survives for
        // "-2147483648"; without a sign it is refused after the loop. Testing after each digit
        // keeps the 64-bit value from overflowing however long the text is.
        if (value > std::int64_t {std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}

std::string PathIn(const std::string& sessions) { return (std::filesystem::path(sessions) / "last-exit").string(); }

std::string Read(const std::string& sessions)
{
    const auto unreadable = [] { return std::make_exception_ptr(InvalidDataError("last-exit")); };
    try {
        const std::optional<std::vector<unsigned char>> bytes
            = Paths::ReadBounded(PathIn(sessions), MarkerLimit, unreadable, unreadable, unreadable, true);
        if (!bytes) {
            return {};
        }
        return std::string(MarkerTrimmed(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    } catch (...) {
        // Read as no marker: the user is asked.
        if (ExpectedFailure::Is(std::current_exception())) {
            // Only the expected kinds of failure count as no marker; any other passes to the
            // caller.
            return {};
        }
        throw;
    }
}

void Write(const std::string& sessions, const std::string& text)
{
    Orvane::Platform::FolderCreation::CreateMissingChain(sessions);
    // The same limit as in Read, so a marker that could be written is not too large to be read
    // back.
    Paths::Atomic(PathIn(sessions), text, MarkerLimit);
}

std::string RunningText() { return "running " + std::to_string(Orvane::Platform::Processes::CurrentId()); }

// Takes apart what RunningText builds. "running 42" gives 42, while "running  42" with two spaces
// and "running 4 2" give none because of the second space. The sign is not judged here: "running
// -5" gives -5, which OtherCopy cannot match, as a recorded id is above zero.
std::optional<std::int32_t> RunningId(const std::string& marker)
{
    const std::size_t space = marker.find(' ');
    if (space == std::string::npos || marker.find(' ', space + 1) != std::string::npos
        || std::string_view(marker).substr(0, space) != "running") {
        return std::nullopt;
    }
    return MarkerInteger(std::string_view(marker).substr(space + 1));
}

// The id alone proves little, since the system may give the id of an ended process to another
// program. HungCopy::Running therefore checks the recorded process's name and start time, and the
// marker must name that same process.
bool OtherCopy(const std::string& marker)
{
    const std::optional<std::int32_t> id = RunningId(marker);
    // A marker with this process's own id, written by this run or left by an earlier process that
    // had the same id, means no other copy.
    if (!id || *id == Orvane::Platform::Processes::CurrentId()) {
        return false;
    }
    try {
        const std::optional<Orvane::Platform::ProcessHandle> copy = HungCopy::Running();
        return copy && copy->Id() == *id;
    } catch (const std::system_error&) {
        return false;
    } catch (...) {
        if (ExpectedFailure::Is(std::current_exception())) {
            return false;
        }
        throw;
    }
}

}
