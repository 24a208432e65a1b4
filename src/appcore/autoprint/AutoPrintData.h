// The data file of an unattended print read as a table: CSV, the first sheet of an XLSX workbook,
// or JSON rows of objects.
#pragma once

#include "appcore/autoprint/AutoPrintFiles.h"

#include <string>

namespace Tamsel::AutoPrintData {

inline constexpr std::size_t RowLimit = 100'000;
inline constexpr std::size_t CellLimit = 1'000'000;

// By the extension, in any letter case. Every problem of the data is an InvalidDataError with the
// user's text; a file that cannot be read fails as file reading does.
AutoPrintTable Read(const std::string& path);

// JSON text: an array of objects, or an object whose "rows" is one. Columns are the property names
// in the order they first appear; a missing property or null is the empty text, a string itself,
// any other value its compact JSON text.
AutoPrintTable FromJson(std::string_view text);

}
