// What a numbering run needs of the counter store: the stored next numbers and their moves by
// compare-and-set, with the accounting of file exports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

class CounterLedger {
public:
    // One counter moved from the number the run started from to the number after its last copy.
    struct Move {
        std::string Id;
        std::int64_t Expected = 0;
        std::int64_t Next = 0;
    };
    // The file an export is writing, so that a later process can tell whether it came to exist.
    struct Output {
        std::string File;
        std::string Stage;
        std::string Digest;
    };

    virtual ~CounterLedger() = default;

    // The stored next number of the counter, none when the store holds none.
    virtual std::optional<std::int64_t> Read(std::string_view id) const = 0;
    // All moves or none: false when some counter no longer holds its expected number. `undo` asks
    // for the moves to be given back when the write cannot be confirmed.
    virtual bool Exchange(std::span<const Move> moves, bool undo, const std::optional<std::string>& job,
        const std::optional<Output>& output) const
        = 0;
    virtual void WithOutputLock(std::string_view job, const std::function<void()>& action) const = 0;
    virtual void SettleExport(std::string_view job, bool used) const = 0;
    virtual void RecoverOwnOutput(std::string_view job) const = 0;
};

}
