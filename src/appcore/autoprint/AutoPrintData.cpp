// The data file of an unattended print read as a table.
#include "appcore/autoprint/AutoPrintData.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "data/TableReader.h"
#include "data/xlsx/Workbook.h"
#include "documents/paths/Paths.h"
#include "platform/files/PathText.h"

#include <map>

namespace Tamsel::AutoPrintData {
namespace {

using Orvane::Core::Json;

// The bound holds twice: ReadJsonFile gives it to the bounded read and FromJson to the parser, so
// text that never was a file meets it too. 64 × 1024 × 1024 = 67,108,864, the 64 MB that TooLarge
// names.
constexpr std::int64_t JsonLimit = 67'108'864;

const char* const TooLarge = "Файл данных больше 64 МБ";
const char* const NotRows = "В JSON нужен список строк: [ {…}, {…} ] или {\"rows\": [ … ]}";
const char* const NotObject = "В JSON каждая строка должна быть объектом.";
const char* const TooMany = "Не удалось прочитать таблицу. Проверьте её структуру и размер: до 100 000 строк данных и "
                            "до 1 000 000 ячеек. Если данных больше, разделите таблицу на файлы.";

// A string is returned without its JSON quotes, while other values keep their JSON spelling: 12
// becomes "12" and true becomes "true". Null and the empty string both end as an empty cell.
std::string CellText(const Json& value)
{
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return Orvane::Core::CompactText(value);
}

// The result refers into `root`, so the caller has to keep the parsed value alive while it walks
// the rows. A "rows" property that is not an array gets the same refusal as a missing one.
const Json& RowsOf(const Json& root)
{
    if (root.is_array()) {
        return root;
    }
    if (root.is_object()) {
        const auto rows = root.find("rows");
        if (rows != root.end() && rows->is_array()) {
            return *rows;
        }
    }
    throw InvalidDataError(NotRows);
}

AutoPrintTable ReadJsonFile(const std::string& path)
{
    // The failure is built as an exception pointer for the reader to raise, so an oversized file
    // carries the user's text instead of a general reading error.
    const auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError(TooLarge)); };
    const auto bytes = Paths::ReadBounded(path, JsonLimit, tooLarge, tooLarge, {}, false);
    return FromJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

AutoPrintTable ReadCsvFile(const std::string& path)
{
    const TableData read = TableReader::CSV(TableReader::ReadCsvFile(path));
    return AutoPrintTable {read.Columns(), read.Rows()};
}

// The first worksheet with a header row; a book without sheets is refused by the reader.
AutoPrintTable ReadXlsxFile(const std::string& path)
{
    TableReader::Workbook workbook(Paths::Selection(path, false));
    const TableData read = workbook.Read(workbook.Sheets().front().Path);
    return AutoPrintTable {read.Columns(), read.Rows()};
}

}

AutoPrintTable FromJson(std::string_view text)
{
    const auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError(TooLarge)); };
    const Orvane::Core::StrictJson::Failures failures {tooLarge,
        [](const std::string& name) {
            return std::make_exception_ptr(InvalidDataError("В JSON повторяется поле «" + name + "»."));
        },
        {}};
    const Json root = Orvane::Core::StrictJson::ParseValue(text, JsonLimit, failures);
    const Json& rows = RowsOf(root);
    // The row count is checked before the pass over the properties, so an overlong list is refused
    // without collecting its columns.
    if (rows.size() > RowLimit) {
        throw InvalidDataError(TooMany);
    }
    AutoPrintTable table;
    // First pass: a new name gets the current column count as its index and is then appended,
    // which keeps the map and the header in step. [{"a":1},{"b":2,"a":3}] gives a = 0 and b = 1,
    // and later the rows "1","" and "3","2".
    std::map<std::string, std::size_t, std::less<>> columnOf;
    for (const Json& row : rows) {
        if (!row.is_object()) {
            throw InvalidDataError(NotObject);
        }
        for (const auto& [name, value] : row.items()) {
            if (columnOf.emplace(name, table.Columns.size()).second) {
                table.Columns.push_back(name);
            }
        }
    }
    // The full grid counts, gaps included, because each row is widened to all columns below.
    // 100,000 rows with 10 columns just pass; with 11 they are refused before the cells are
    // allocated.
    if (rows.size() * table.Columns.size() > CellLimit) {
        throw InvalidDataError(TooMany);
    }
    table.Rows.reserve(rows.size());
    for (const Json& row : rows) {
        std::vector<std::string> cells(table.Columns.size());
        for (const auto& [name, value] : row.items()) {
            // The first pass registered each name met here, so the lookup cannot miss. Cells whose
            // property is absent keep the empty text they were created with.
            cells[columnOf.find(name)->second] = CellText(value);
        }
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

AutoPrintTable Read(const std::string& path)
{
    const std::string extension = Orvane::Platform::PathText::LowerExtension(path);
    if (extension == ".json") {
        return ReadJsonFile(path);
    }
    if (extension == ".csv") {
        return ReadCsvFile(path);
    }
    if (extension == ".xlsx") {
        return ReadXlsxFile(path);
    }
    throw InvalidDataError("Файл данных должен быть CSV, JSON или XLSX");
}

}
