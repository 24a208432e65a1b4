// Reading the counter file "runtime/profile/field-counters.json": the next number of every counter,
// with the whole file checked, so that a damaged file is never taken for one without numbers.
#pragma once

#include "core/json/JsonFwd.h"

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
// The most counters a write keeps.
inline constexpr std::size_t CounterLimit = 10'000;

// Counter id (a hyphenated GUID) → the number the counter shows next; ids compared ordinally.
using NextNumbers = std::map<std::string, std::int64_t, std::less<>>;

// The next numbers stored in the file at `path`; none for a missing file. Pending reservations
// and recorded outputs are checked but not returned. InvalidDataError "Файл памяти счётчиков
// повреждён: <path>" for any format fault, a folder at the path or a file that grew while read,
// and the size message above 1 MiB; a link on the path is refused as the path rules refuse it.
// Takes no lock: the caller holds the store's.
NextNumbers Read(const std::string& path);

// The next numbers of a root as ReadRoot gives it, changed through this namespace's rules.
NextNumbers NextOf(const Orvane::Core::Json& root);

// The whole file, read and checked as Read does: {"version":1,"counters":{}} for a missing file.
Orvane::Core::Json ReadRoot(const std::string& path);

// Replaces the file whole with the root (as ReadRoot gives it, changed): counters sorted by id, a
// counter without reservations as a bare number and any other as "next" then "pending", outputs in
// their order; compact ASCII text, at most 1 MiB. Over CounterLimit counters it fails with
// InvalidDataError and writes nothing. Takes no lock.
void Write(const std::string& path, const Orvane::Core::Json& root);

// "print-" or "market-" followed by 32 hexadecimal digits.
bool ValidExportId(std::string_view text);

// Whether a recorded output ("file", "stage", "digest", "returning") is one the reader accepts: both
// paths absolute in one folder, the stage named as the atomic writer names its temporary files.
bool ValidOutput(const Orvane::Core::Json& output);

}
