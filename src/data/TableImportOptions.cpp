// How a table was read from its file, so that it can be read again the same way.
#include "data/TableImportOptions.h"

#include "core/services/TamselError.h"
#include "data/TableLimits.h"

#include <initializer_list>
#include <string_view>

namespace Tamsel {

namespace {

// Checks that saved import options form a combination one kind of source can use. Validate tests
// the first row, then branches on the kind: each kind requires its own fields and refuses those of
// the other. The helpers treat an absent value as a failure, so a required field cannot be left
// out unnoticed.
bool OneOf(const std::optional<std::string>& value, std::initializer_list<std::string_view> allowed)
{
    if (!value) {
        return false;
    }
    for (std::string_view name : allowed) {
        if (*value == name) {
            return true;
        }
    }
    return false;
}

// A relative part name inside the archive: no root, no drive or backslash, no empty, "." or ".." segment.
bool SafeSheetPath(std::string_view path)
{
    if (path.starts_with('/') || path.find_first_of("\\:") != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // Walks the segments between slashes. The last one is tested too, so an empty path,
    // "xl//a.xml" and "xl/" all fail on an empty segment.
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool Filled(const std::optional<std::string>& value) { return value && !value->empty(); }

}

void TableImportOptions::Validate() const
{
    if (FirstRow < 1 || FirstRow > TableLimits::MaxSourceRow) {
        throw InvalidDataError("Неверная первая строка таблицы");
    }
    if (Kind == "csv") {
        // Automatic choices are not accepted here: both the encoding and the delimiter must be
        // named.
        if (SheetPath || SheetName || !OneOf(Encoding, {"utf8", "utf16", "windows1251"})
            || !OneOf(Delimiter, {"comma", "semicolon", "tab"})) {
            throw InvalidDataError("Несовместимые сохранённые параметры CSV");
        }
        return;
    }
    if (Kind == "xlsx") {
        // Filled comes before the path is dereferenced, and the short circuit keeps an absent path
        // from being read.
        if (!Filled(SheetPath) || !Filled(SheetName) || Encoding || Delimiter || !SafeSheetPath(*SheetPath)) {
            throw InvalidDataError("Несовместимые сохранённые параметры листа XLSX");
        }
        return;
    }
    // An absent kind ends here as well, since an empty optional equals neither text.
    throw InvalidDataError("Неизвестный вид источника таблицы");
}

}
