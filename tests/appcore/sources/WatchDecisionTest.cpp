// The watcher's decision for one file at one pass, every row of its table, and the settling it
// makes of a file written over several passes.
#include "appcore/sources/WatchDecision.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using namespace std::chrono_literals;
using RetryClock = std::chrono::steady_clock;

const std::chrono::system_clock::time_point WrittenNoon = std::chrono::sys_days {std::chrono::December / 1 / 2026} + 12h;
// Retries are timed on the steady clock, apart from the files' write times on the system clock.
// The 100 seconds are arbitrary; they leave room for a retry that lies before the pass.
const RetryClock::time_point PassTime = RetryClock::time_point {} + 100s;

FileLook ReadyLook(std::string digest, std::int64_t length, std::chrono::system_clock::time_point written)
{
    return {.State = FileLookState::Ready, .Digest = std::move(digest), .Length = length, .Written = written};
}

// Looks counts how far a file has settled: 0 right after a change, 1 once it was seen unchanged,
// and WatchState::Read when its content has been taken in.
WatchState SeenState(std::string digest, std::int64_t length, std::chrono::system_clock::time_point written, std::int32_t looks)
{
    return {.Digest = std::move(digest), .Length = length, .Written = written, .Looks = looks};
}

TEST(WatchDecision, EveryRowOfTheTable)
{
    const FileLook look = ReadyLook("AA", 10, WrittenNoon);
    const WatchState read = SeenState("AA", 10, WrittenNoon, WatchState::Read);
    // An empty state means the file was never seen, and an empty retry means none is pending.
    // "problem" says whether the table shows one at the moment.
    struct Row {
        const char* name;
        FileLook look;
        std::optional<WatchState> state;
        bool problem;
        std::optional<RetryClock::time_point> retry;
        WatchDecision expected;
    };
    // The rows show which condition wins. A look that is not ready decides alone, and only an
    // unreadable file loses its state. Next, a different length or write time gives Changed and
    // sets Looks to 0, even with a retry pending. An unchanged file then waits for a retry that is
    // not due; one due exactly at the pass counts as due. After that Looks decides: 0 gives
    // SeenOnce, 1 gives Read, and a file already read is read again only for a problem or a
    // different digest.
    const std::vector<Row> rows = {
        {"unreadable forgets the state", FileLook {}, read, false, {}, {WatchStep::Unreadable, std::nullopt}},
        {"folder missing keeps it", FileLook::Only(FileLookState::FolderMissing), read, false, {},
            {WatchStep::FolderMissing, read}},
        {"folder missing without a state", FileLook::Only(FileLookState::FolderMissing), std::nullopt, false, {},
            {WatchStep::FolderMissing, std::nullopt}},
        {"missing keeps it", FileLook::Only(FileLookState::Missing), read, true, {}, {WatchStep::Missing, read}},
        {"never seen is read at once", look, std::nullopt, false, {}, {WatchStep::Read, SeenState("AA", 10, WrittenNoon, 1)}},
        {"never seen, a retry pending", look, std::nullopt, false, PassTime + 1s, {WatchStep::Nothing, SeenState("AA", 10, WrittenNoon, 1)}},
        {"longer", look, SeenState("AA", 9, WrittenNoon, 2), false, {}, {WatchStep::Changed, SeenState("AA", 10, WrittenNoon, 0)}},
        {"written a nanosecond later", ReadyLook("AA", 10, WrittenNoon + 1ns), read, false, {},
            {WatchStep::Changed, SeenState("AA", 10, WrittenNoon + 1ns, 0)}},
        {"a change wins over a pending retry", look, SeenState("AA", 10, WrittenNoon - 1s, 1), false, PassTime + 5s,
            {WatchStep::Changed, SeenState("AA", 10, WrittenNoon, 0)}},
        {"read and unchanged", look, read, false, {}, {WatchStep::Nothing, read}},
        {"read, unchanged, a retry pending", look, read, false, PassTime + 5s, {WatchStep::Nothing, read}},
        {"read, but the table shows a problem", look, read, true, {}, {WatchStep::Read, read}},
        {"read, same length and time, other content", ReadyLook("BB", 10, WrittenNoon), read, false, {}, {WatchStep::Read, read}},
        {"a problem, the retry not due", look, read, true, PassTime + 1s, {WatchStep::Nothing, read}},
        {"a problem, the retry due now", look, read, true, PassTime, {WatchStep::Read, read}},
        {"changed, then unchanged once", look, SeenState("AA", 10, WrittenNoon, 0), true, {}, {WatchStep::SeenOnce, SeenState("AA", 10, WrittenNoon, 1)}},
        {"seen once, unchanged again", look, SeenState("AA", 10, WrittenNoon, 1), true, {}, {WatchStep::Read, SeenState("AA", 10, WrittenNoon, 1)}},
        {"seen once, the retry passed", look, SeenState("AA", 10, WrittenNoon, 1), true, PassTime - 1s, {WatchStep::Read, SeenState("AA", 10, WrittenNoon, 1)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecideWatch(row.look, row.state, row.problem, row.retry, PassTime), row.expected);
    }
}

TEST(WatchDecision, AFileWrittenOverSeveralPassesIsReadTwoPassesAfterTheLastChange)
{
    // The write time below is derived from the length, so both move together. Starting from a file
    // read at length 10, the passes give: 10 nothing, 20 and 30 changed, then 30 seen once, 30
    // read, 30 nothing. The last change is at index 2 and the read at index 4.
    const std::vector<std::int64_t> lengths = {10, 20, 30, 30, 30, 30};
    std::optional<WatchState> state = SeenState("D10", 10, WrittenNoon + 10s, WatchState::Read);
    // "Ожидание записи файла" shows from the change until the read.
    bool waiting = false;
    std::vector<WatchStep> steps;
    for (std::size_t pass = 0; pass < lengths.size(); ++pass) {
        const FileLook look = ReadyLook("D" + std::to_string(lengths[pass]), lengths[pass], WrittenNoon + std::chrono::seconds(lengths[pass]));
        // The time type is named because the nullopt passed as the retry gives the compiler
        // nothing to deduce it from.
        WatchDecision decision = DecideWatch<RetryClock::time_point>(look, state, waiting, std::nullopt, PassTime);
        // Turned on by a change, kept through SeenOnce and turned off by the read. It goes into
        // the next pass as the problem flag, as the waiting message is shown on the table like a
        // problem.
        waiting = decision.Step == WatchStep::Changed || (waiting && decision.Step != WatchStep::Read);
        // The decision asks for a read but leaves Looks at 1; marking the file as read is up to
        // the caller once it has read it. The final pass can answer Nothing only because of this
        // mark.
        if (decision.Step == WatchStep::Read) {
            decision.State->Looks = WatchState::Read;
        }
        // Each pass starts from the state the one before returned; without this the changes would
        // never settle.
        state = decision.State;
        steps.push_back(decision.Step);
    }
    EXPECT_EQ(steps, (std::vector {WatchStep::Nothing, WatchStep::Changed, WatchStep::Changed, WatchStep::SeenOnce,
                         WatchStep::Read, WatchStep::Nothing}));
}

}
}
