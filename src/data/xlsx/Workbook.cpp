// Opening a workbook and reading one of its sheets: the parts in order, normalised as CSV is.
#include "data/xlsx/Workbook.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/xlsx/Damaged.h"
#include "data/xlsx/NumberStyles.h"
#include "data/xlsx/SharedStrings.h"
#include "data/xlsx/SheetCells.h"
#include "data/xlsx/WorkbookIndex.h"
#include "data/xlsx/WorkbookParts.h"
#include "documents/paths/Paths.h"
#include "platform/files/InputFile.h"

#include <algorithm>

namespace Tamsel {

namespace {

// Opening reads just the sheet list and the date flag; the sheets' contents wait for Read, which
// loads shared strings, number styles and cells afresh each time and passes the rows through
// Normalize. Both steps work on the same parts_, kept open in between, and both run inside
// ReportingDamage.
constexpr std::int64_t MaxWorkbookBytes = 67'108'864;

}

TableReader::Workbook::Workbook(const Paths::Selection& selection)
{
    selection.Revalidate(false);
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(selection.Path());
    if (file.Length() > MaxWorkbookBytes) {
        throw InvalidDataError("Файл Excel больше 64 МБ. Разделите таблицу на части.");
    }
    Xlsx::ReportingDamage([&] {
        parts_ = std::make_unique<Xlsx::WorkbookParts>(std::move(file));
        // This budget ends with the lambda, so its charge for the archive index does not carry
        // over; Read reserves the same charge again in whichever budget it uses.
        Orvane::Core::OperationAccounting accounting;
        accounting.Reserve(parts_->IndexCharge());
        Xlsx::WorkbookIndex index = Xlsx::ReadWorkbookIndex(*parts_, accounting);
        sheets_ = std::move(index.Sheets);
        date1904_ = index.Date1904;
    });
}

// Defined here because the header only forward-declares WorkbookParts, and unique_ptr needs the
// complete type to destroy it.
TableReader::Workbook::~Workbook() = default;

TableData TableReader::Workbook::Read(const std::string& sheetPath, const std::stop_token& stop,
    Orvane::Core::OperationAccounting* accounting, bool header, std::int32_t firstRow)
{
    return Xlsx::ReportingDamage([&] {
        Orvane::Core::OperationAccounting ownAccounting;
        Orvane::Core::OperationAccounting& budget = accounting ? *accounting : ownAccounting;
        budget.Reserve(parts_->IndexCharge());
        // The path must equal a listed one exactly, so no other part of the archive can be read as
        // a sheet.
        const auto sheet
            = std::find_if(sheets_.begin(), sheets_.end(), [&](const Sheet& listed) { return listed.Path == sheetPath; });
        if (sheet == sheets_.end()) {
            throw InvalidDataError("Лист не принадлежит книге");
        }
        return ReadSheet(*sheet, stop, budget, header, firstRow);
    });
}

TableData TableReader::Workbook::ReadSheet(const Sheet& sheet, const std::stop_token& stop,
    Orvane::Core::OperationAccounting& accounting, bool header, std::int32_t firstRow)
{
    // The shared strings and styles must stay alive until ReadSheetCells returns, since
    // SheetContext holds references to them.
    const std::vector<std::string> sharedStrings = Xlsx::ReadSharedStrings(*parts_, accounting, stop);
    const Xlsx::NumberStyles styles = Xlsx::ReadNumberStyles(*parts_, accounting, stop);
    Xlsx::SheetCells cells = Xlsx::ReadSheetCells(*parts_, sheet.Path,
        {.SharedStrings = sharedStrings, .Styles = styles, .Date1904 = date1904_}, accounting, stop);
    const TableData table = Normalize(std::move(cells.Rows), cells.RowNumbers, cells.MissingFormulaValues, sheet.Name,
        header, &accounting, firstRow);
    // Normalize receives neither the error count nor the import options, so its values are copied,
    // completed and built into a new table. Moving cells.Rows out earlier left the ErrorCells
    // counter intact.
    TableData::Fields fields = table.Values();
    fields.ErrorCells = cells.ErrorCells;
    fields.Import = TableImportOptions {
        .Kind = "xlsx",
        .SheetPath = sheet.Path,
        .SheetName = sheet.Name,
        .Header = header,
        .FirstRow = firstRow,
    };
    return TableData(std::move(fields));
}

}
