// Reading CSV files into tables, and the normalisation into a checked table that the workbook reader shares.
#pragma once

#include "data/TableData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Core {
class OperationAccounting;
}

namespace Tamsel {

enum class CsvDelimiter { Comma, Semicolon, Tab };

// How to read one CSV text. Every caller today asks for the defaults.
struct CsvReadRequest {
    // None: the delimiter is found from the first records.
    std::optional<CsvDelimiter> Delimiter = std::nullopt;
    // "windows1251" forces code page 1251; "utf8" forbids falling back to it from invalid UTF-8
    // (a UTF-16 byte-order mark still wins); anything else is automatic.
    std::string Encoding = "auto";
    bool Header = true;
    // The lowest source row number taken into the table, from 1.
    std::int32_t FirstRow = 1;
};

// Every failure of a data problem is InvalidDataError with its finished Russian text; no partial
// table is returned. A requested stop ends a read with std::system_error (operation_canceled).
// Nothing is shared between reads: several may run on different threads at once.
class TableReader {
public:
    using Record = std::vector<std::string>;

    // An XLSX workbook: its sheets listed, one read at a time (data/xlsx/Workbook.h).
    class Workbook;

    // The whole file (at most 64 MiB), read in chunks with the stop checked before each; a file
    // that shrinks or grows meanwhile is refused.
    static std::vector<unsigned char> ReadCsvFile(const std::string& path, const std::stop_token& stop = {});

    // The table of the CSV bytes with its import options. Every charge goes to `accounting`
    // (128 MiB): when the caller gave one, its OPERATION_STAGING_CAP passes unchanged; without one,
    // that overflow gives the CSV size message.
    static TableData CSV(std::span<const unsigned char> bytes, const CsvReadRequest& request = {},
        const std::stop_token& stop = {}, Orvane::Core::OperationAccounting* accounting = nullptr);

    // Decoding, the binary check, the delimiter choice, parsing and normalisation.
    static TableData ReadCsv(std::span<const unsigned char> bytes, const CsvReadRequest& request,
        const std::stop_token& stop, Orvane::Core::OperationAccounting* accounting);

    // The records of the text, at most `recordCap` of them when one is given.
    static std::vector<Record> CSVRows(std::u16string_view text, char16_t delimiter, const std::stop_token& stop,
        Orvane::Core::OperationAccounting& accounting, std::optional<std::size_t> recordCap = std::nullopt);

    // The checked table of the records, one source row number per record: blank records and
    // those before `firstRow` dropped, unique column names, rows padded to the widest record.
    // No import options. The records are moved into the rows, not copied.
    static TableData Normalize(std::vector<Record> records, const std::vector<std::int32_t>& sourceRows,
        std::int32_t missingFormulaValues, const std::string& sheet, bool header,
        Orvane::Core::OperationAccounting* accounting, std::int32_t firstRow);

    // Charges decoded text; over the budget it fails with the CSV size message, not with the code.
    static void ReserveText(Orvane::Core::OperationAccounting& accounting, std::int64_t bytes);
};

}
