// The profile's data-set library as the label sources use it.
#pragma once

#include "data/library/DataLibrary.h"
#include "sources/SourceConnections.h"

#include <string>

namespace Tamsel {

// UI thread only, as the library.
class ProfileSourceLibrary final : public SourceLibrary {
public:
    // The library of the profile folder.
    explicit ProfileSourceLibrary(const std::string& profileFolder);

    // The library itself, for the data panel's reads, its store and the label tables.
    DataLibrary& Library() noexcept { return library_; }

    std::shared_ptr<const std::vector<Json>> Items() const override;
    Json Put(const TableData& table, const std::string& sourcePath, const std::string& name,
        const std::optional<Json>& item) override;

private:
    DataLibrary library_;
};

}
