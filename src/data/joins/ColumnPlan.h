// Column names in insertion order, each with where its cells come from.
#pragma once

#include "data/joins/JoinField.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// Holds the columns in a vector, which gives their order, and maps each name to its position
// there, so names are unique. Both grow together and entries are not removed, which keeps the
// stored positions valid. Add and Set differ only for a name already present: the first leaves its
// field alone, the second replaces it in place.
class ColumnPlan {
public:
    using Entry = std::pair<std::string, JoinField>;

    // The pointer leads into the vector: adding a new name may move the entries and leave it
    // dangling.
    const JoinField* Find(const std::string& name) const
    {
        const auto found = index_.find(name);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    // Keeps an entry already there.
    void Add(const std::string& name, JoinField field)
    {
        // The current size is the position the new entry is about to take, so the map must be
        // filled before the vector grows.
        if (index_.try_emplace(name, entries_.size()).second) {
            entries_.emplace_back(name, field);
        }
    }
    // An entry already there keeps its place.
    void Set(const std::string& name, JoinField field)
    {
        const auto [at, added] = index_.try_emplace(name, entries_.size());
        if (added) {
            entries_.emplace_back(name, field);
        } else {
            entries_[at->second].second = field;
        }
    }
    const std::vector<Entry>& Entries() const noexcept { return entries_; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            names.push_back(entry.first);
        }
        return names;
    }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}
