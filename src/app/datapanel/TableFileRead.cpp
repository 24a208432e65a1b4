// Reading a CSV file or one sheet of a workbook for the data panel, and choosing the sheet when a
// stored table is read again.
#include "datapanel/TableFileRead.h"

#include "core/services/TamselError.h"
#include "data/TableReader.h"
#include "data/xlsx/Workbook.h"
#include "documents/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Tamsel {
namespace {

// Loads a table from a CSV file or a workbook and settles which sheet to take. Both ways in build
// a Paths::Selection first, then send a .csv path to the CSV reader and everything else to the
// workbook reader. A first connection falls back to the first sheet, while a refresh searches for
// the sheet the stored table came from and throws when it cannot tell, unless the user is linking
// a file anew.
constexpr std::string_view SheetSeparator = " — ";

TableData ReadCsvTable(const Paths::Selection& selection)
{
    selection.Revalidate(false);
    return TableReader::CSV(TableReader::ReadCsvFile(selection.Path()));
}

std::vector<std::string> SheetNamesOf(const TableReader::Workbook& workbook)
{
    std::vector<std::string> names;
    for (const TableReader::Workbook::Sheet& sheet : workbook.Sheets()) {
        names.push_back(sheet.Name);
    }
    return names;
}

// The sheet of exactly that name; none when the workbook has none.
const TableReader::Workbook::Sheet* Named(const TableReader::Workbook& workbook, const std::string& name)
{
    const auto& sheets = workbook.Sheets();
    const auto found = std::ranges::find_if(sheets, [&name](const auto& sheet) { return sheet.Name == name; });
    return found == sheets.end() ? nullptr : &*found;
}

// Order and extra columns do not matter, and names must match exactly: old {A, B} is found in {B,
// C, A} but not in {A, C}.
bool HasEveryColumn(const TableData& table, const TableData& old)
{
    const auto& columns = table.Columns();
    return std::ranges::all_of(old.Columns(),
        [&columns](const std::string& column) { return std::ranges::find(columns, column) != columns.end(); });
}

}

bool TableFileRead::IsCsv(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the unsigned char.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".csv";
}

TableFileRead::Read TableFileRead::ForConnecting(const std::string& path, const std::string& sheet)
{
    const Paths::Selection selection(path, false);
    if (IsCsv(path)) {
        return {.Table = ReadCsvTable(selection), .SheetNames = {}, .Sheet = {}};
    }
    // The workbook refuses a book without sheets.
    TableReader::Workbook workbook(selection);
    const TableReader::Workbook::Sheet* chosen = Named(workbook, sheet);
    if (chosen == nullptr) {
        chosen = &workbook.Sheets().front();
    }
    return {.Table = workbook.Read(chosen->Path), .SheetNames = SheetNamesOf(workbook), .Sheet = chosen->Name};
}

std::string TableFileRead::StoredSheet(const std::optional<TableData>& old)
{
    if (!old) {
        return {};
    }
    // An empty import name counts as none. If the table's own sheet is unset too, the empty result
    // sends Refreshing to the data set's name.
    if (old->Import() && old->Import()->SheetName && !old->Import()->SheetName->empty()) {
        return *old->Import()->SheetName;
    }
    return old->Sheet().value_or(std::string());
}

TableFileRead::Read TableFileRead::Refreshing(const std::string& path, const Again& again)
{
    const Paths::Selection selection(path, false);
    if (IsCsv(path)) {
        return {.Table = ReadCsvTable(selection), .SheetNames = {}, .Sheet = {}};
    }
    TableReader::Workbook workbook(selection);
    const auto& sheets = workbook.Sheets();
    const TableReader::Workbook::Sheet* chosen = nullptr;
    if (!again.WantedSheet.empty()) {
        chosen = Named(workbook, again.WantedSheet);
    } else {
        // The last separator counts, and positions and size are both in UTF-8 bytes: in "Отчёт —
        // Май" it starts at byte 10 and takes 5, so the sheet name starts at 15.
        const auto suffix = again.DataSetName.rfind(SheetSeparator);
        if (suffix != std::string::npos) {
            chosen = Named(workbook, again.DataSetName.substr(suffix + SheetSeparator.size()));
        }
    }
    // A known sheet that is gone fails even in a workbook of one sheet; an unknown one fails only
    // when there are several to choose from.
    if (chosen == nullptr && !again.Linking && (!again.WantedSheet.empty() || sheets.size() > 1)) {
        throw InvalidDataError(again.WantedSheet.empty()
                ? "В файле несколько листов. Свяжите таблицу с файлом заново и выберите лист"
                : "В файле нет листа «" + again.WantedSheet + "»");
    }
    if (chosen != nullptr) {
        return {.Table = workbook.Read(chosen->Path), .SheetNames = SheetNamesOf(workbook), .Sheet = chosen->Name};
    }
    // Reached when linking, or with a single sheet and no known name. Sheets are read whole in
    // workbook order, and the first with all the old columns wins.
    if (again.Old) {
        for (const TableReader::Workbook::Sheet& sheet : sheets) {
            TableData table = workbook.Read(sheet.Path);
            if (HasEveryColumn(table, *again.Old)) {
                return {.Table = std::move(table), .SheetNames = SheetNamesOf(workbook), .Sheet = sheet.Name};
            }
        }
    }
    // No sheet matched, or there was no old table to compare with, so the first sheet is taken.
    return {.Table = workbook.Read(sheets.front().Path), .SheetNames = SheetNamesOf(workbook), .Sheet = sheets.front().Name};
}

}
