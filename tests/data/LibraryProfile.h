// A profile folder of its own for one data-set library test, inside the private runtime folder of a
// data root made for the test program, removed with everything in it; and small tables to store.
#pragma once

#include "support/TempFolder.h"

#include "data/TableData.h"

#include <string>

class LibraryProfile : public TempFolder {
public:
    LibraryProfile();

    // The library's folder in it.
    std::string DataFolder() const { return Path("data"); }
};

namespace LibraryTables {

// A CSV-read table: columns "Артикул" and "Штрихкод", `rows` rows whose cells carry `mark`.
Tamsel::TableData Goods(int rows, const std::string& mark = "");

}
