// The stored form of a table: one compact JSON object with the record's members as its keys, written
// in one pass and read back strictly, straight into the record.
#pragma once

#include "data/TableData.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class DataJson {
public:
    // The file's bytes: the eleven members in their fixed order (the import options nested in theirs),
    // compact UTF-8 without a byte-order mark or white space. Core JsonWriteError when a text is not
    // UTF-8 or when the table carries withheld cells, which have no stored form.
    static std::string Write(const TableData& table);

    // The table of the bytes, none when they are just the literal null. Refuses with JsonParseError:
    // malformed JSON, comments, trailing commas, a NUL byte, a key of neither record (case counts), a
    // key twice in one object, a number that is no 32-bit integer, a value of the wrong kind, a null
    // where the record has none, a conflict key that is no decimal 32-bit integer, a withheld cell,
    // and a missing Columns, Rows, SourceRows, JoinConflicts, WithheldCells or Kind. Never a partly
    // read table; the record's own check is the caller's.
    static std::optional<TableData> ReadStrict(std::string_view bytes);
};

}
