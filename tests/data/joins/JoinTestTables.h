// Small tables and extra tables for the join tests, written as rows of texts.
#pragma once

#include "data/TableData.h"
#include "data/joins/ExtraTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace JoinTest {

// Source row numbers start at 2, as under a header line.
inline Tamsel::TableData Table(std::vector<std::string> columns, std::vector<Tamsel::TableData::Row> rows)
{
    auto numbers = std::make_shared<Tamsel::TableData::Numbers>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        numbers->push_back(static_cast<std::int32_t>(i + 2));
    }
    return Tamsel::TableData({
        .Columns = std::make_shared<const Tamsel::TableData::Names>(std::move(columns)),
        .Rows = std::make_shared<const std::vector<Tamsel::TableData::Row>>(std::move(rows)),
        .SourceRows = std::move(numbers),
    });
}

// Every column visible.
inline Tamsel::Joins::ExtraTable Extra(Tamsel::TableData table, std::string title, std::string id)
{
    std::vector<std::string> visible = table.Columns();
    return {.Table = std::move(table), .Title = std::move(title), .Id = std::move(id), .VisibleColumns = std::move(visible)};
}

}
