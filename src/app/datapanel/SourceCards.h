// The texts that name a connected source and tell its facts: a table's row count and update time,
// a shop's update time and chosen goods.
#pragma once

#include "core/json/Json.h"
#include "data/library/DataLibrary.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tamsel {

class LabelSources;

struct SourceCardText {
    std::string Title;
    std::vector<std::string> Lines;

    friend bool operator==(const SourceCardText&, const SourceCardText&) = default;
};

// UI thread only; the library and the sources outlive it.
class SourceCards {
public:
    SourceCards(DataLibrary& library, LabelSources& sources);

    // A shop's own name, else its marketplace's title; a table's "name".
    std::string SourceName(const Orvane::Core::Json& entry);
    // A table described once per digest, size and modification time of its file, so that a panel
    // rebuilt at every edit does not hash the file each time; a changed file is described anew.
    SourceCardText SourceCard(const Orvane::Core::Json& entry);
    // How many times the library was asked to describe a table.
    std::int64_t Described() const noexcept { return described_; }

private:
    struct Facts {
        std::string Key;
        DataLibrary::Metadata Metadata;
    };

    DataLibrary::Metadata Describe(const Orvane::Core::Json& entry);
    // The digest, size and write time of the entry's file; empty when they cannot be read (the
    // library's own description then tells why).
    std::string FileKey(const Orvane::Core::Json& entry) const;

    DataLibrary& library_;
    LabelSources& sources_;
    std::map<std::string, Facts> facts_;
    std::int64_t described_ = 0;
};

}
