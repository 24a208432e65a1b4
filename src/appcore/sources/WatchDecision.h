// What the watcher does with one watched table file at a pass, decided from its look, what was
// seen of it before, whether its table shows a problem and when a failed read may be tried again.
#pragma once

#include "appcore/sources/FileLook.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

// What the watcher knows of a file between passes.
struct WatchState {
    // 0: a change was just seen; 1: seen unchanged once, a read is due; 2: read at this length and time.
    enum Looks : std::int32_t { Changed = 0, SeenOnce = 1, Read = 2 };

    std::string Digest;
    std::int64_t Length = 0;
    std::chrono::system_clock::time_point Written;
    std::int32_t Looks = Changed;

    friend bool operator==(const WatchState&, const WatchState&) = default;
};

enum class WatchStep {
    // "Файл недоступен для чтения." with the age of the shown data; the state forgotten.
    Unreadable,
    // "Папка недоступна." with the age of the shown data.
    FolderMissing,
    // The problem cleared: the data panel says the file is gone itself.
    Missing,
    // "Ожидание записи файла".
    Changed,
    // Nothing to do: read already, or a failed read not due again yet.
    Nothing,
    // Unchanged once since the change.
    SeenOnce,
    // Import the table again; on success the state becomes Read, on failure it stays.
    Read,
};

struct WatchDecision {
    WatchStep Step = WatchStep::Nothing;
    // The state to keep after the step; none: forgotten. For Read, the state before the read.
    std::optional<WatchState> State;

    friend bool operator==(const WatchDecision&, const WatchDecision&) = default;
};

// The retry times are on any one clock the caller keeps: only their order against `now` counts.
template <typename TimePoint>
WatchDecision DecideWatch(const FileLook& look, const std::optional<WatchState>& state, bool tableHasProblem,
    const std::optional<TimePoint>& retryAfter, TimePoint now)
{
    switch (look.State) {
    case FileLookState::Unreadable:
        return {WatchStep::Unreadable, std::nullopt};
    case FileLookState::FolderMissing:
        return {WatchStep::FolderMissing, state};
    case FileLookState::Missing:
        return {WatchStep::Missing, state};
    case FileLookState::Ready:
        break;
    }
    const auto seen = [&look](std::int32_t looks) { return WatchState {look.Digest, look.Length, look.Written, looks}; };
    // A file never seen counts as seen unchanged once, so that it is read at the first pass.
    const WatchState known = state ? *state : seen(WatchState::SeenOnce);
    if (known.Length != look.Length || known.Written != look.Written) {
        return {WatchStep::Changed, seen(WatchState::Changed)};
    }
    if (known.Looks >= WatchState::Read && known.Digest == look.Digest && !tableHasProblem) {
        return {WatchStep::Nothing, known};
    }
    if (retryAfter && *retryAfter > now) {
        return {WatchStep::Nothing, known};
    }
    if (known.Looks == WatchState::Changed) {
        return {WatchStep::SeenOnce, seen(WatchState::SeenOnce)};
    }
    return {WatchStep::Read, known};
}

}
