// Data problems a label's table gives before printing: repeated barcodes, empty values, marking
// codes of another product and products without free codes, grouped for the data panel and as the
// single-line notes the print confirmations show.
#pragma once

#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts {

// One affected row of a group; Row -1 stands for all rows of the table.
struct NoteEntry {
    std::string Text;
    std::int32_t Row = -1;

    friend bool operator==(const NoteEntry&, const NoteEntry&) = default;
};

// The notes shown under one heading.
struct DataNoteGroup {
    // "mismatch", "empty", "duplicate" or "nofree".
    std::string Kind {};
    // Error colours rather than warning ones.
    bool Error = false;
    std::string Title {};
    std::string Explain {};
    std::vector<NoteEntry> Rows {};
    // The table columns the group concerns; may be empty.
    std::vector<std::string> Columns {};

    // A single entry standing for all rows.
    bool AllRows() const { return Rows.size() == 1 && Rows.front().Row < 0; }

    friend bool operator==(const DataNoteGroup&, const DataNoteGroup&) = default;
};

// Free marking codes for a 14-digit GTIN; 0 when none are left.
using FreeCodeCount = std::function<std::int64_t(const std::string& gtin)>;

// Every text here is built from the arguments alone (no time, counter or position), so equal
// inputs give equal texts: the print confirmations recognise notes already accepted by their text.

// "a", "a и b", "a, b и c", and past five "a, b, c, d, e и ещё 2". Empty for no texts.
std::string Listed(std::span<const std::string> texts);

// The product's 14-digit GTIN of an 8-, 12-, 13- or 14-digit barcode with a valid check digit,
// padded with zeros; none for anything else and for in-store numbers (a leading "2").
std::optional<std::string> ProductGtin(std::string_view text);

// One note per repeated value of a barcode's column, in the order of first appearance.
std::vector<std::string> DuplicateBarcodeNotes(const Orvane::Core::Json& document, const TableData& table, bool shop);
// One note per text element and column left empty in some rows, in element then field order.
std::vector<std::string> EmptyValueNotes(const Orvane::Core::Json& document, const TableData& table);

// The groups of a table source: marking codes of another product, empty values, repeated barcodes.
// `shop`: the table is a shop's goods, which changes only the wording.
std::vector<DataNoteGroup> SourceNoteGroups(const Orvane::Core::Json& document, const TableData& table, bool shop);
// Products without free codes: per row through the table's GTIN column, else for all rows per
// marking-code field. The count is asked once per distinct GTIN.
std::vector<DataNoteGroup> HonestNoteGroups(
    const Orvane::Core::Json& document, const TableData* table, const FreeCodeCount& freeCodes);

// The rows the groups concern: all the table's rows when one group stands for all rows, else the
// distinct row indices of their entries.
std::int64_t NoteRowCount(std::span<const DataNoteGroup> groups, const TableData& table);

}
