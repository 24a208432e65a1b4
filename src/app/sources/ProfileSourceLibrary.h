// The profile's data-set library as the label sources use it.
#pragma once

#include "sources/SourceConnections.h"

namespace Tamsel {

class DataLibrary;

// UI thread only, as the library; the library outlives it.
class ProfileSourceLibrary final : public SourceLibrary {
public:
    explicit ProfileSourceLibrary(DataLibrary& library);

    std::shared_ptr<const std::vector<Json>> Items() const override;
    Json Put(const TableData& table, const std::string& sourcePath, const std::string& name,
        const std::optional<Json>& item) override;

private:
    DataLibrary& library_;
};

}
