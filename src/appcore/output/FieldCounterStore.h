// The store of the numbers that counter variables show next, over the counter file of the profile.
#pragma once

#include "appcore/output/FieldCounterFile.h"
#include "core/json/JsonFwd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tamsel {

// Holds only the file's full path (Paths::At of "runtime/profile/field-counters.json"); cheap to
// make for every question. Every counter moves only by compare-and-set (Exchange). Safe from any
// thread. Lock order: a caller that needs the marking-code store's lock takes it before any
// operation here, never inside one.
class FieldCounterStore {
public:
    // A file an export writes: published at File once confirmed, staged first at Stage beside it.
    struct Output {
        std::string File;
        std::string Stage;
        // Upper-case hexadecimal SHA-256 of the output's bytes.
        std::string Digest;
        // Set once the output was judged unpublished and its ranges are being given back.
        bool Returning = false;
    };

    // One counter moved by Exchange: from the number it must show now to the new one.
    struct Change {
        // The document's counter variable (its "id" and "start"); must outlive the call.
        const Orvane::Core::Json* Counter = nullptr;
        std::int64_t Expected = 0;
        std::int64_t New = 0;
    };

    explicit FieldCounterStore(std::string path);

    // The store of the profile's counter file under the private data root.
    static FieldCounterStore OfProfile();

    // Shown on a new store of the profile's file, so that each question sees the file as it is then.
    static std::int64_t ShownInProfile(const Orvane::Core::Json& counterVariable);

    const std::string& Path() const noexcept { return path_; }

    // The number the counter variable shows next: the one stored for its "id", read under the
    // store's lock, else its "start" (DocumentFields::Start). A missing file holds no numbers; a
    // damaged or unreadable file, or a lock held elsewhere too long, also gives the start, so that
    // labels still display. Never changes the file.
    std::int64_t Shown(const Orvane::Core::Json& counterVariable) const;

    // Shown for many counters from one reading of the file.
    class ShownNumbers {
    public:
        std::int64_t Shown(const Orvane::Core::Json& counterVariable) const;

    private:
        friend class FieldCounterStore;
        FieldCounterFile::NextNumbers numbers_;
    };
    ShownNumbers ReadShown() const;

    // As Shown, after the recovery pass, with every failure of reading passed on.
    std::int64_t Next(const Orvane::Core::Json& counterVariable) const;

    // Every stored next number after the recovery pass; the file is written only when the pass
    // changed it. A damaged, oversized or locked file fails and is left untouched.
    FieldCounterFile::NextNumbers Read() const;

    // Under the store's lock: the number unchanged when the store holds the counter's id, else the
    // counter's start, so that a caller compares against what Exchange will find.
    std::int64_t Compared(const Orvane::Core::Json& counterVariable, std::int64_t number) const;

    // After the recovery pass, makes each number the next number of the counter with the id,
    // dropping the counter's pending reservations; every other counter and recorded output is kept.
    // A damaged, oversized or locked file fails as reading it fails and is left untouched; an id
    // that is no GUID or a number outside 0..FieldCounterFile::LargestNumber is std::invalid_argument.
    void Set(const std::map<std::string, std::int64_t>& nextNumbers) const;

    // After the recovery pass: false, writing nothing, when any counter does not show its
    // Expected number now (its stored number, else its start). Otherwise each counter gets its New
    // number; with a job (an export id) each also keeps a range reserved under the job, and the
    // output, when given, is recorded under it (one already recorded under that id is
    // InvalidDataError). When the write fails unconfirmed (PublicationException, Uncertain) and
    // `undoUnconfirmed`, the file is read again and, if it holds exactly what was written, put back
    // as it was. A failed write is passed on in every case. A New number outside
    // 0..FieldCounterFile::LargestNumber, or a job that is no export id, is std::invalid_argument.
    bool Exchange(const std::vector<Change>& changes, bool undoUnconfirmed, const std::optional<std::string>& job = {},
        const std::optional<Output>& output = {}) const;

    // Under the store's lock, with no recovery pass: the ranges reserved for the export become
    // final (used) or go back to their counters, and the export's recorded output is removed. The
    // file is written only when something changed; reading failures pass.
    void SettleExport(std::string_view exportId, bool used) const;

    // The recovery pass judging the export's own output (a cancelled export): an intact or
    // missing stage gives its ranges back, a changed stage leaves it recorded.
    void RecoverOwnOutput(std::string_view exportId) const;

    // Runs the action under the store's lock with the export among this process's active
    // outputs, which no recovery pass judges; it leaves them when the action ends, also by failure.
    template <typename Action>
    std::invoke_result_t<Action&> WithOutputLock(std::string_view exportId, Action&& action) const
    {
        using Result = std::invoke_result_t<Action&>;
        if constexpr (std::is_void_v<Result>) {
            RunAsActiveOutput(exportId, [&action] { action(); });
        } else {
            std::optional<Result> result;
            RunAsActiveOutput(exportId, [&action, &result] { result.emplace(action()); });
            return std::move(*result);
        }
    }

private:
    void RunAsActiveOutput(std::string_view exportId, const std::function<void()>& action) const;

    std::string path_;
};

}
