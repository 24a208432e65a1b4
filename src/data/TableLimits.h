// The fixed limits of a data table, shared by the table record's check and the readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tamsel::TableLimits {

inline constexpr std::int32_t MaxColumns = 16'384;
inline constexpr std::int32_t MaxRows = 100'000;
inline constexpr std::int64_t MaxCells = 1'000'000;
// The largest source row number: the last row of a spreadsheet sheet.
inline constexpr std::int32_t MaxSourceRow = 1'048'576;

// CSV reading.
inline constexpr std::int64_t MaxCsvBytes = 67'108'864; // 64 MiB
inline constexpr std::int64_t CsvReadChunk = 262'144; // 256 KiB
inline constexpr std::int32_t BinaryProbeCharacters = 65'536;
inline constexpr std::size_t DelimiterSampleRecords = 20;
inline constexpr std::int32_t MaxFieldsPerRecord = MaxColumns;
// The whole file, header and blank records included: 1,000,000 cells + a header of 16,384 fields.
inline constexpr std::int64_t MaxCsvFields = MaxCells + MaxColumns;
// Records in the file: the header and 100,000 data rows.
inline constexpr std::int32_t MaxCsvRecords = MaxRows + 1;

}
