// The watcher's decision (appcore/sources/WatchDecision) on random looks, states, problems and
// retry times: each decision keeps to its table, and a file that stops changing is read within two
// passes and then left alone.
#include "appcore/sources/WatchDecision.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using Tamsel::DecideWatch;
using Tamsel::FileLook;
using Tamsel::FileLookState;
using Tamsel::WatchDecision;
using Tamsel::WatchState;
using Tamsel::WatchStep;
using Time = std::chrono::steady_clock::time_point;

// Hands out the input one byte at a time. Past the end Next gives 0 instead of failing, so a pass
// begun on the last byte still runs to its end with zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    bool More() const { return at_ < size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// A look that is not Ready takes one byte, a Ready one four. Digest, length and time each have
// just three values, so repeats and single differences come up often, a new digest under the same
// length and time included.
FileLook Look(Bytes& bytes)
{
    const auto state = static_cast<FileLookState>(bytes.Next() % 4);
    if (state != FileLookState::Ready) {
        return FileLook::Only(state);
    }
    return {.State = state, .Digest = std::string(1, static_cast<char>('A' + bytes.Next() % 3)), .Length = bytes.Next() % 3,
        .Written = std::chrono::system_clock::time_point {} + std::chrono::nanoseconds(bytes.Next() % 3)};
}

void CheckOne(const FileLook& look, const std::optional<WatchState>& state, bool problem, std::optional<Time> retry, Time now,
    const WatchDecision& decision)
{
    // A retry time equal to now no longer holds the read back.
    const bool waiting = retry && *retry > now;
    switch (look.State) {
    case FileLookState::Unreadable:
        // The state is dropped here, while a missing file or folder must leave it exactly as it
        // was.
        Check(decision.Step == WatchStep::Unreadable && !decision.State);
        return;
    case FileLookState::FolderMissing:
        Check(decision.Step == WatchStep::FolderMissing && decision.State == state);
        return;
    case FileLookState::Missing:
        Check(decision.Step == WatchStep::Missing && decision.State == state);
        return;
    case FileLookState::Ready:
        break;
    }
    Check(decision.State.has_value());
    Check(decision.State->Length == look.Length && decision.State->Written == look.Written);
    // The digest takes no part: a different length or write time makes a change, and without an
    // earlier state there is none.
    const bool changed = state && (state->Length != look.Length || state->Written != look.Written);
    Check((decision.Step == WatchStep::Changed) == changed);
    if (changed) {
        Check(decision.State->Looks == WatchState::Changed);
    }
    if (decision.Step == WatchStep::Read) {
        // Relies on the order of the Looks values. A look that has just changed cannot be read in
        // the same pass.
        Check(!waiting && decision.State->Looks >= WatchState::SeenOnce);
    }
    if (decision.Step == WatchStep::SeenOnce) {
        Check(!waiting && state && state->Looks == WatchState::Changed);
    }
    // A problem lifts this rule, so a file already read may then be read again.
    if (!changed && state && state->Looks >= WatchState::Read && state->Digest == look.Digest && !problem) {
        Check(decision.Step == WatchStep::Nothing && decision.State == state);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    std::optional<WatchState> state;
    std::optional<Time> retry;
    Time now {};
    while (bytes.More()) {
        const FileLook look = Look(bytes);
        const bool problem = (bytes.Next() & 1) != 0;
        const std::uint8_t clock = bytes.Next();
        now += std::chrono::seconds(clock % 8);
        if ((clock & 0x80) != 0) {
            // The retry lands from 5 seconds before now to 10 after. For clock 0xA9 now moves by 1
            // second and the offset is 21 % 16 - 5 = 0, so nothing waits.
            retry = now + std::chrono::seconds((clock >> 3) % 16) - std::chrono::seconds(5);
        }
        const WatchDecision decision = DecideWatch(look, state, problem, retry, now);
        CheckOne(look, state, problem, retry, now, decision);
        state = decision.State;
        if (decision.Step == WatchStep::Read) {
            // Read successfully or not, by the next byte.
            if ((bytes.Next() & 1) != 0) {
                // The state is present here: CheckOne lets Read through only for a Ready look,
                // whose decision must carry one.
                state->Looks = WatchState::Read;
                retry.reset();
            } else {
                // After a failed read Looks stays as the decision left it.
                retry = now + std::chrono::seconds(10);
            }
        }
    }
    // From any state reached, the same file with no problem and no retry is read within two passes,
    // then left alone.
    const FileLook settled {.State = FileLookState::Ready, .Digest = "S", .Length = 7, .Written = {}};
    int reads = 0;
    // Length 7 is outside Look's 0 to 2, so any earlier state differs from this file. Pass 2 is
    // the last that may read, and pass 3 would expose a second read.
    for (int pass = 0; pass < 4; ++pass) {
        // The time type is spelled out because nullopt gives nothing to deduce it from.
        WatchDecision decision = DecideWatch<Time>(settled, state, false, std::nullopt, now);
        if (decision.Step == WatchStep::Read) {
            ++reads;
            decision.State->Looks = WatchState::Read;
            Check(pass <= 2);
        }
        state = decision.State;
    }
    Check(reads == 1);
    return 0;
}
