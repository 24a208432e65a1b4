// Sheet rows streamed into texts: addresses, cell types, shared and inline strings, numbers as the spreadsheet shows them.
#include "data/xlsx/SheetCells.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/StopCheck.h"
#include "data/TableLimits.h"
#include "data/formats/SpreadsheetFormat.h"
#include "data/formats/SpreadsheetFormatCodes.h"
#include "data/xlsx/Damaged.h"
#include "data/xlsx/XlsxIntegers.h"
#include "data/xlsx/XlsxNamespaces.h"
#include "data/xlsx/XmlRecords.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace Tamsel::Xlsx {

namespace {

constexpr std::int64_t MaxStoredCells = 1'000'000;
// The range of kept rows x the widest row: 1,000,000 cells and a header row of 16,384.
constexpr std::int64_t MaxSheetRange = 1'016'384;

constexpr const char* BadRowNumber = "В книге XLSX неверно указан номер строки. Откройте лист в Excel и сохраните новую "
                                     "копию.";
constexpr const char* BadAddress = "Адрес ячейки указан неверно или повторяется. Сохраните лист как новую книгу XLSX или "
                                   "файл CSV.";
constexpr const char* BadSharedString = "Не удалось прочитать текст ячейки в книге XLSX. Сохраните нужный лист как новый "
                                        "файл XLSX или CSV.";
constexpr const char* TooManyCells = "На листе больше 1 000 000 ячеек с записями. Удалите лишние ячейки или разделите "
                                     "данные на несколько файлов.";
constexpr const char* RangeTooLarge = "Диапазон листа слишком велик: при чтении допускается до 1 016 384 ячеек вместе с "
                                      "заголовком и пустыми ячейками между данными. Удалите лишние строки и столбцы или "
                                      "разделите лист на части.";
constexpr const char* TooManyRows = "В таблице больше 100 000 строк данных. Разделите её на несколько файлов.";

// The column of an address's leading letters (A = 0, AA = 26), or none without letters.
std::optional<std::int32_t> ColumnOfAddress(std::string_view address)
{
    std::int32_t number = 0;
    std::size_t letters = 0;
    for (const char c : address) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z') {
            break;
        }
        if (number > (std::numeric_limits<std::int32_t>::max() - (upper - 'A' + 1)) / 26) {
            throw Damaged("cell address letters overflow: " + std::string(address.substr(0, 64)));
        }
        number = number * 26 + (upper - 'A' + 1);
        ++letters;
    }
    return letters == 0 ? std::nullopt : std::optional<std::int32_t>(number - 1);
}

bool KnownType(std::string_view type)
{
    return type.empty() || type == "n" || type == "s" || type == "str" || type == "inlineStr" || type == "b"
        || type == "e" || type == "d";
}

// The cell rules of one sheet read, and the counts they keep.
class CellReader {
public:
    CellReader(const SheetContext& context, SheetCells& cells) : context_(context), cells_(cells) {}

    // The text of the c element the reader stands on; its subtree is read.
    std::string Read(AccountedXmlReader& reader)
    {
        type_.assign(reader.Attribute("t").value_or(""));
        const std::int32_t style = ParseInteger(reader.Attribute("s").value_or("")).value_or(0);
        bool formula = false;
        bool hasValue = false;
        raw_.clear();
        inlineText_.clear();
        XmlSubtree cell(reader);
        while (cell.Next()) {
            if (cell.AtChild() && reader.Is(Namespaces::Main, "f")) {
                formula = true;
            } else if (cell.AtChild() && !hasValue && reader.Is(Namespaces::Main, "v")) {
                hasValue = true;
                XmlSubtree(reader).AppendText(raw_);
            } else if (reader.Is(Namespaces::Main, "t")) {
                XmlSubtree(reader).AppendText(inlineText_);
            }
        }
        // openpyxl writes a formula it could not calculate with an empty v; only a text result is
        // stored as an empty v, so for any other type an empty one holds no result either.
        const bool missingValue = formula && (!hasValue || (raw_.empty() && type_ != "str"));
        if (missingValue) {
            ++cells_.MissingFormulaValues;
        }
        if (!KnownType(type_)) {
            throw InvalidDataError("Не удалось прочитать ячейку XLSX: тип «" + type_
                + "» не поддерживается. Сохраните лист как CSV и повторите импорт.");
        }
        const std::string_view value = raw_;
        if (missingValue) {
            return {};
        }
        if (type_ == "s") {
            const std::optional<std::int32_t> index = ParseInteger(value);
            if (!index || *index < 0 || static_cast<std::size_t>(*index) >= context_.SharedStrings.size()) {
                throw InvalidDataError(BadSharedString);
            }
            return context_.SharedStrings[static_cast<std::size_t>(*index)];
        }
        if (type_ == "inlineStr") {
            return inlineText_;
        }
        if (type_ == "b") {
            return value == "1" ? "Да" : "Нет";
        }
        if (type_ == "e") {
            ++cells_.ErrorCells;
            return {};
        }
        if (type_ == "str" || type_ == "d") {
            return std::string(value);
        }
        const std::int32_t format = context_.Styles.FormatOf(style);
        return SpreadsheetFormat::Show(value, format, context_.Styles.CodeOf(format), context_.Date1904, translated_)
            .value_or(std::string());
    }

    // What the translations of number codes have come to hold since the last call.
    std::int64_t NewlyKeptBytes()
    {
        const std::int64_t kept = translated_.KeptBytes();
        return kept - std::exchange(charged_, kept);
    }

private:
    const SheetContext& context_;
    SheetCells& cells_;
    // Each distinct code is translated once per read.
    SpreadsheetFormatCodes translated_;
    std::int64_t charged_ = 0;
    // Kept from cell to cell for their buffers.
    std::string type_;
    std::string raw_;
    std::string inlineText_;
};

}

SheetCells ReadSheetCells(const WorkbookParts& parts, const std::string& sheetPath, const SheetContext& context,
    Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop)
{
    SheetCells sheet;
    CellReader cellReader(context, sheet);
    std::int64_t storedCells = 0;
    std::int64_t widest = 0;
    // The columns the current row holds, cleared after each row through its cells.
    std::vector<bool> held(TableLimits::MaxColumns);
    std::vector<std::pair<std::int32_t, std::string>> cells;

    XmlRecords rows(parts.Reader(sheetPath, accounting, stop), "row");
    while (rows.Next()) {
        ThrowIfStopped(stop);
        AccountedXmlReader& reader = rows.Reader();
        const std::int32_t rowNumber = ParseInteger(reader.Attribute("r").value_or(""))
                                           .value_or(static_cast<std::int32_t>(sheet.Rows.size()) + 1);
        if (rowNumber < 1 || rowNumber > TableLimits::MaxSourceRow) {
            throw InvalidDataError(BadRowNumber);
        }
        for (const auto& [column, text] : cells) {
            held[static_cast<std::size_t>(column)] = false;
        }
        cells.clear();
        std::int32_t highest = -1;
        XmlSubtree row(reader);
        while (row.Next()) {
            if (!row.AtChild() || !reader.Is(Namespaces::Main, "c")) {
                continue;
            }
            const std::int32_t column = ColumnOfAddress(reader.Attribute("r").value_or(""))
                                            .value_or(static_cast<std::int32_t>(cells.size()));
            if (column >= TableLimits::MaxColumns || held[static_cast<std::size_t>(column)]) {
                throw InvalidDataError(BadAddress);
            }
            held[static_cast<std::size_t>(column)] = true;
            // Pushed before the text is read, so that the next row clears this column also on a failure.
            cells.emplace_back(column, std::string());
            std::string text = cellReader.Read(reader);
            accounting.Reserve(2 * Utf16Units(text) + 80 + cellReader.NewlyKeptBytes());
            if (++storedCells > MaxStoredCells) {
                throw InvalidDataError(TooManyCells);
            }
            cells.back().second = std::move(text);
            highest = std::max(highest, column);
        }
        if (cells.empty()) {
            continue;
        }
        const std::int64_t width = highest + 1;
        widest = std::max(widest, width);
        if ((static_cast<std::int64_t>(sheet.Rows.size()) + 1) * widest > MaxSheetRange) {
            throw InvalidDataError(RangeTooLarge);
        }
        accounting.Reserve(8 * width + 64);
        TableReader::Record record(static_cast<std::size_t>(width));
        for (auto& [column, text] : cells) {
            record[static_cast<std::size_t>(column)] = std::move(text);
        }
        sheet.Rows.push_back(std::move(record));
        sheet.RowNumbers.push_back(rowNumber);
        if (sheet.Rows.size() > static_cast<std::size_t>(TableLimits::MaxRows) + 1) {
            throw InvalidDataError(TooManyRows);
        }
    }
    return sheet;
}

}
