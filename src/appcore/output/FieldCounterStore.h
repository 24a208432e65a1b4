// The store of the numbers that counter variables show next, over the counter file of the profile.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Tamsel {

// Holds only the file's full path (Paths::At of "runtime/profile/field-counters.json"); cheap to
// make for every question. Safe from any thread.
class FieldCounterStore {
public:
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

    // Makes each number the next number of the counter with the id, dropping the counter's pending
    // reservations, under the store's lock; every other counter and recorded output is kept as it
    // is. A damaged, oversized or locked file fails as reading it fails and is left untouched; an id
    // that is no GUID or a number outside 0..FieldCounterFile::LargestNumber is std::invalid_argument.
    void Set(const std::map<std::string, std::int64_t>& nextNumbers) const;

    // Under the store's lock, with no recovery pass: the ranges reserved for the export become
    // final (used) or go back to their counters, and the export's recorded output is removed. The
    // file is written only when something changed; reading failures pass.
    void SettleExport(std::string_view exportId, bool used) const;

private:
    std::string path_;
};

}
