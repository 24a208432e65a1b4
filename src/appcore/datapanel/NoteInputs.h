// What the data-note finders read of a label and its table: trimmed cells, row numbers, the column
// fields found in the table, the fillable elements and their values shown for a row.
#pragma once

#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts::NoteInputs {

// A column field whose column the table has.
struct ColumnEntry {
    std::string Token;
    std::string Column;
    std::int32_t Index = -1;
};

struct Fillable {
    std::string Kind;
    // The text or barcode value, in the document.
    const std::string* Value = nullptr;
};

// The cell, trimmed; empty outside the row.
std::string_view Cell(const TableData& table, std::size_t row, std::int32_t column);
// The cell as stored; empty outside the row.
std::string_view RawCell(const TableData& table, std::size_t row, std::int32_t column);
// The spreadsheet's row number, else the position from 1.
std::string RowNumber(const TableData& table, std::size_t row);
// The first column of that name (ordinal), -1 when none.
std::int32_t ColumnIndex(const TableData& table, std::string_view name);
// The first column, not one of `skipped`, whose name holds one of the words ignoring case; -1 when none.
std::int32_t NamedColumn(const TableData& table, std::span<const std::string_view> words, std::span<const std::int32_t> skipped);

// A string member, empty when absent or of another type.
std::string_view Member(const Orvane::Core::Json& node, const char* key);
// The column fields in field order whose column the table has.
std::vector<ColumnEntry> ColumnEntries(const Orvane::Core::Json& document, const TableData& table);
// The tokens of every column field, the table's columns or not.
std::vector<std::string> ColumnTokens(const Orvane::Core::Json& document);
// Elements with a fillable value, in document order; empty without "elements".
std::vector<Fillable> Fillables(const Orvane::Core::Json& document);
bool HasElements(const Orvane::Core::Json& document);
bool Holds(std::string_view text, std::string_view token);
// Every occurrence of the token (not empty) replaced, ordinal.
std::string ReplaceAll(std::string_view text, std::string_view token, std::string_view value);
// The value as the row prints it: each entry's token replaced by its trimmed cell, entries in order.
std::string Shown(std::string_view value, std::span<const ColumnEntry> entries, const TableData& table, std::size_t row);

// Row indices grouped by their trimmed cell, ordinal: the non-empty values held by two rows or more,
// in the order of first appearance, each with its rows ascending.
struct RepeatedValue {
    std::string_view Value;
    std::vector<std::int32_t> Rows;
};
std::vector<RepeatedValue> Repeats(const TableData& table, std::int32_t column);

// For each value, the index of the first one equal to it (its own for the first); -1 for an empty
// value. Found by sorting hashes rather than in a hash map: no node is allocated per value.
std::vector<std::int32_t> FirstEqual(std::span<const std::string_view> values);

// Listed over the first five of `taken`, with `total` texts in all.
std::string ListedOf(std::span<const std::string> taken, std::size_t total);

}
