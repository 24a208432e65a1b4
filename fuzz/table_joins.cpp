// Fuzz target: a main table and up to two extra tables built from the bytes (recognised headers,
// repeated keys and barcodes, card separators, long cells, wide tables) joined with JoinTables.
// Aborts on a failure of any kind (nothing here may fail on data) and on a result that breaks the
// join's invariants: one row per main row with its row number, withheld cells empty and disputed,
// messages only on rows of the table, unique column names and rows as wide as the columns.
#include "data/TableData.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/JoinTables.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Tamsel::TableData;
using Tamsel::Joins::ExtraTable;

const char* const Headers[] = {"Артикул", "артикул ", "SKU", "Размер", "size", "Цвет", "Штрихкод", "barcode",
    "Товар", "Наименование", "nm_id", "NMID", "код товара", "Поставщик", "supplier_id", "Площадка", "marketplace",
    "цена", "модель", "штрих-код", ""};
const char* const Cells[] = {"", " ", "A1", "a1 ", "B2", "M", " m", "L", "4600000000017", "04600000000017", "222",
    "Ozon", "ozon ", "WB", "Шапка", "шапка", "Шарф", "\x1e", "\x1f", "a\x1f" "b\x1e" "c", "Север"};

void Check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

std::string Text(FuzzedDataProvider& data, const char* const* pool, std::size_t poolSize)
{
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return data.ConsumeRandomLengthString(64);
    case 1:
        // A long key: up to 10,000 of one character.
        return std::string(data.ConsumeIntegralInRange<std::size_t>(0, 10'000), data.ConsumeIntegral<char>());
    default:
        return pool[data.ConsumeIntegralInRange<std::size_t>(0, poolSize - 1)];
    }
}

// Unique names as every table has them.
std::vector<std::string> Columns(FuzzedDataProvider& data, std::size_t width)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::map<std::string, int> repeats;
    for (std::size_t i = 0; i < width; ++i) {
        const std::string base = Text(data, Headers, std::size(Headers));
        std::string name = base;
        for (int& k = repeats[base]; !seen.insert(name).second;) {
            name = base + " (" + std::to_string(++k + 1) + ")";
        }
        names.push_back(std::move(name));
    }
    return names;
}

TableData Table(FuzzedDataProvider& data)
{
    // Exhausted bytes read as the lowest values: a small table. Wide ones are rare, being slow to join.
    const bool wide = data.ConsumeIntegralInRange<int>(0, 63) == 63;
    const std::size_t width = wide ? 16'384 : data.ConsumeIntegralInRange<std::size_t>(1, 8);
    const std::size_t height = data.ConsumeIntegralInRange<std::size_t>(0, wide ? 61 : 40);
    std::vector<std::string> columns = Columns(data, width);
    auto rows = std::make_shared<std::vector<TableData::Row>>();
    auto numbers = std::make_shared<TableData::Numbers>();
    // One value for every cell of a row now and then: all rows under one key.
    const bool oneKey = data.ConsumeBool();
    const std::string key = Text(data, Cells, std::size(Cells));
    for (std::size_t r = 0; r < height; ++r) {
        TableData::Row& row = rows->emplace_back();
        for (std::size_t c = 0; c < width; ++c) {
            row.push_back(oneKey && c == 0 ? key : data.remaining_bytes() > 0 ? Text(data, Cells, std::size(Cells)) : "");
        }
        numbers->push_back(static_cast<std::int32_t>(r * 2 + 2));
    }
    TableData table({
        .Columns = std::make_shared<const TableData::Names>(std::move(columns)),
        .Rows = std::move(rows),
        .SourceRows = std::move(numbers),
    });
    table.Validate();
    return table;
}

std::vector<std::string> Visible(FuzzedDataProvider& data, const TableData& table)
{
    std::vector<std::string> visible;
    for (const std::string& name : table.Columns()) {
        if (data.remaining_bytes() == 0 || data.ConsumeIntegralInRange<int>(0, 3) != 0) {
            visible.push_back(name);
        }
    }
    return visible.empty() ? table.Columns() : visible;
}

void CheckJoined(const TableData& main, const TableData& joined)
{
    // The joined table may be wider than a table read from a file (the extras' columns are added),
    // so its shape is checked here rather than by Validate's limits.
    const std::set<std::string> names(joined.Columns().begin(), joined.Columns().end());
    Check(!names.empty() && names.size() == joined.Columns().size());
    for (const TableData::Row& row : joined.Rows()) {
        Check(row.size() == joined.Columns().size());
    }
    Check(joined.Rows().size() == main.Rows().size());
    Check(joined.SourceRows() == main.SourceRows());
    for (const auto& [row, message] : joined.JoinConflicts()) {
        Check(row >= 0 && static_cast<std::size_t>(row) < joined.Rows().size() && !message.empty());
    }
    for (const auto& [cell, text] : joined.WithheldCells()) {
        const auto [row, column] = cell;
        Check(row >= 0 && static_cast<std::size_t>(row) < joined.Rows().size());
        Check(column >= 0 && static_cast<std::size_t>(column) < joined.Columns().size());
        Check(!text.empty() && joined.Rows()[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].empty());
        Check(Tamsel::Joins::ColumnIdentity(joined.Columns()[static_cast<std::size_t>(column)])
            == Tamsel::Joins::ColumnRole::Barcode);
        Check(joined.JoinConflicts().contains(row));
    }
    Check(joined.WithWithheldCells().Rows().size() == joined.Rows().size());
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const std::size_t extraCount = data.ConsumeIntegralInRange<std::size_t>(0, 2);
    const TableData main = Table(data);
    const std::vector<std::string> mainVisible = Visible(data, main);
    std::vector<ExtraTable> extras;
    for (std::size_t e = 0; e < extraCount; ++e) {
        TableData table = Table(data);
        std::vector<std::string> visible = Visible(data, table);
        // Two extras may share an id, as a table attached twice would.
        extras.push_back({.Table = std::move(table), .Title = "Таблица " + std::to_string(e),
            .Id = data.ConsumeBool() ? "same" : "id" + std::to_string(e), .VisibleColumns = std::move(visible)});
    }
    try {
        const auto joined = Tamsel::Joins::JoinTables(main, mainVisible, extras);
        CheckJoined(main, joined.Table);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "failure: %s\n", failure.what());
        std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
