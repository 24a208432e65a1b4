// The exit marker beside the recovery files: which texts name a running process, and the marker
// read back trimmed, as empty when missing or no marker of ours, and replaced whole.
#include "appcore/host/start/ExitMarker.h"

#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <unistd.h>

namespace ExitMarkerTests {

// Checks the marker on two levels: RunningId as a strict parser of a given text, and Read and
// Write against a real folder. RunningId does no trimming of its own, so "running 4242 " gives no
// id; Read strips the surrounding white space before a caller parses the text. The second test
// joins both by writing this process's marker and getting its own id back.
TEST(ExitMarkerTest, OnlyRunningAndOneThirtyTwoBitIdAfterASingleSpaceGiveAnId)
{
    // One past either bound must give no id rather than a wrapped number.
    constexpr auto largest = std::numeric_limits<std::int32_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* marker;
        std::optional<std::int32_t> id;
    } rows[] = {
        {"running 4242", 4242},
        {"running +17", 17},
        {"running 0017", 17},
        {"running 2147483647", largest},
        {"running -2147483648", smallest},
        {"running 2147483648", std::nullopt},
        {"running -2147483649", std::nullopt},
        {"running  4242", std::nullopt},
        {"running 4242 ", std::nullopt},
        {"running\t4242", std::nullopt},
        {"running 42a", std::nullopt},
        {"running +", std::nullopt},
        {"running ", std::nullopt},
        {"Running 4242", std::nullopt},
        {"keep", std::nullopt},
        {"quit", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.marker);
        EXPECT_EQ(Tamsel::ExitMarker::RunningId(row.marker), row.id);
    }
}

TEST(ExitMarkerTest, WrittenWholeAndReadBackTrimmedOrEmpty)
{
    const TempFolder sessions {Tamsel::Paths::At("runtime/profile/exit-marker-test"), {}};
    const std::string folder = sessions.Path("sessions");
    // Must come before the first Write, while the folder does not exist yet.
    EXPECT_EQ(Tamsel::ExitMarker::Read(folder), "") << "no folder";
    Tamsel::ExitMarker::Write(folder, "keep");
    // Reads the raw file, because ExitMarker::Read would trim a stray line break and hide it.
    EXPECT_EQ(TempFolder::Read(Tamsel::ExitMarker::PathIn(folder)), "keep") << "no byte-order mark, no line break";
    Tamsel::ExitMarker::Write(folder, Tamsel::ExitMarker::RunningText());
    EXPECT_EQ(Tamsel::ExitMarker::RunningId(Tamsel::ExitMarker::Read(folder)), getpid());

    // Written by hand under the marker's own file name, with white space on both sides that Read
    // must strip.
    sessions.Write("sessions/last-exit", " \tquit\r\n");
    EXPECT_EQ(Tamsel::ExitMarker::Read(folder), "quit");
    sessions.Write("sessions/last-exit", std::string(5000, 'x'));
    EXPECT_EQ(Tamsel::ExitMarker::Read(folder), "") << "no marker of ours";
    // The file has to go first: a directory cannot be created over it.
    std::filesystem::remove(Tamsel::ExitMarker::PathIn(folder));
    std::filesystem::create_directory(Tamsel::ExitMarker::PathIn(folder));
    EXPECT_EQ(Tamsel::ExitMarker::Read(folder), "") << "a folder in its place";
}

}
