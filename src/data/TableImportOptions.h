// How a table was read from its file, so that it can be read again the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

// A value: two records are equal when every member is (strings ordinally).
struct TableImportOptions {
    // "csv" or "xlsx"; anything else fails Validate.
    std::optional<std::string> Kind;
    // XLSX: the sheet's part inside the workbook archive ("xl/worksheets/sheet1.xml") and its name.
    std::optional<std::string> SheetPath = std::nullopt;
    std::optional<std::string> SheetName = std::nullopt;
    // CSV: the encoding used ("utf8", "utf16", "windows1251") and the delimiter ("comma",
    // "semicolon", "tab").
    std::optional<std::string> Encoding = std::nullopt;
    std::optional<std::string> Delimiter = std::nullopt;
    // The first kept row gave the column names.
    bool Header = true;
    // The lowest source row number taken into the table, 1 to 1,048,576.
    std::int32_t FirstRow = 1;

    // Fails with InvalidDataError carrying the user text.
    void Validate() const;

    friend bool operator==(const TableImportOptions&, const TableImportOptions&) = default;
};

}
