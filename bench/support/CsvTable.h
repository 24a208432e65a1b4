// A table as the program holds one read from a CSV file, built in memory for the benchmarks: the
// names are line 1, so the rows are lines 2 on.
#pragma once

#include "data/TableData.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

// `columns` names: `leading` first, then "Столбец n" at place n; `cell` gives each row's text.
inline Tamsel::TableData CsvTable(int rows, int columns, const std::function<std::string(int row, int column)>& cell,
    std::vector<std::string> leading = {})
{
    std::vector<std::string> names = std::move(leading);
    for (int c = static_cast<int>(names.size()); c < columns; ++c) {
        names.push_back("Столбец " + std::to_string(c + 1));
    }
    std::vector<Tamsel::TableData::Row> cells;
    auto sourceRows = std::make_shared<Tamsel::TableData::Numbers>();
    cells.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        Tamsel::TableData::Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            row.push_back(cell(r, c));
        }
        cells.push_back(std::move(row));
        sourceRows->push_back(r + 2);
    }
    Tamsel::TableData::Fields fields;
    fields.Columns = std::make_shared<const Tamsel::TableData::Names>(std::move(names));
    fields.Rows = std::make_shared<const std::vector<Tamsel::TableData::Row>>(std::move(cells));
    fields.SourceRows = std::move(sourceRows);
    fields.Import = Tamsel::TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "comma"};
    return Tamsel::TableData(std::move(fields));
}

}
