// A profile folder of its own for one data-set library test, inside the private runtime folder of a
// data root made for the test program, removed with everything in it; and small tables to store.
#include "LibraryProfile.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Removed when the process ends.
std::unique_ptr<TempFolder> libraryDataHome;

class LibraryDataHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!libraryDataHome) {
            libraryDataHome = std::make_unique<TempFolder>();
            // The data root is computed once per process: before the first test asks for it.
            setenv("XDG_DATA_HOME", libraryDataHome->Path().c_str(), 1);
        }
    }
};

[[maybe_unused]] const auto* const libraryDataHomeRegistered = ::testing::AddGlobalTestEnvironment(new LibraryDataHome);

}

LibraryProfile::LibraryProfile()
    : TempFolder(Tamsel::Paths::At("runtime/library-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/library-tests"), Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")})
{
}

namespace LibraryTables {

Tamsel::TableData Goods(int rows, const std::string& mark)
{
    auto cells = std::make_shared<std::vector<Tamsel::TableData::Row>>();
    auto sourceRows = std::make_shared<Tamsel::TableData::Numbers>();
    for (int r = 0; r < rows; ++r) {
        cells->push_back({"A-" + std::to_string(r) + mark, "46070012345" + std::to_string(r % 100)});
        sourceRows->push_back(r + 2);
    }
    Tamsel::TableData::Fields fields;
    fields.Columns = std::make_shared<Tamsel::TableData::Names>(Tamsel::TableData::Names {"Артикул", "Штрихкод"});
    fields.Rows = cells;
    fields.SourceRows = sourceRows;
    fields.Import = Tamsel::TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon"};
    return Tamsel::TableData(std::move(fields));
}

}
