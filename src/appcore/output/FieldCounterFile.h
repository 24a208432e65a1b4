// Reading the counter file "runtime/profile/field-counters.json": the next number of every counter,
// with the whole file checked, so that a damaged file is never taken for one without numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Tamsel::FieldCounterFile {

// 1 MiB, when read and when written.
inline constexpr std::int64_t ByteLimit = 1'048'576;
// The largest number the file may hold.
inline constexpr std::int64_t LargestNumber = 1'999'999'999'998;

// Counter id (a hyphenated GUID) → the number the counter shows next; ids compared ordinally.
using NextNumbers = std::map<std::string, std::int64_t, std::less<>>;

// The next numbers stored in the file at `path`; none for a missing file. Pending reservations
// and recorded outputs are checked but not returned. InvalidDataError "Файл памяти счётчиков
// повреждён: <path>" for any format fault, a folder at the path or a file that grew while read,
// and the size message above 1 MiB; a link on the path is refused as the path rules refuse it.
// Takes no lock: the caller holds the store's.
NextNumbers Read(const std::string& path);

// "print-" or "market-" followed by 32 hexadecimal digits.
bool ValidExportId(std::string_view text);

}
