// The single-line notes of repeated barcodes and empty values, the product GTIN of a barcode, and
// the shared pieces of the notes' texts.
#include "appcore/datapanel/DataNotes.h"

#include "appcore/datapanel/NoteInputs.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <array>
#include <set>

namespace Tamsel::PanelTexts {

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using namespace NoteInputs;

// At most 24 characters of a repeated value, so a note stays one line.
std::string ShortValue(std::string_view value)
{
    // Length is counted in UTF-16 units: a value of 24 passes whole, one of 25 becomes its first
    // 24 and the ellipsis.
    constexpr std::size_t Shown = 24;
    return Orvane::Core::Utf16::Length(value) <= Shown ? std::string(value) : Orvane::Core::Utf16::Prefix(value, Shown) + "…";
}

// The words are in the genitive, as the sentence "стоит у … товаров" needs; other counts are
// written as digits, so 5 gives "5".
std::string CountWord(std::size_t rows)
{
    switch (rows) {
    case 2:
        return "двух";
    case 3:
        return "трёх";
    case 4:
        return "четырёх";
    default:
        return std::to_string(rows);
    }
}

// The first five row numbers of the rows, and how many there are.
std::string ListedRowNumbers(const TableData& table, std::span<const std::int32_t> rows)
{
    std::vector<std::string> numbers;
    // Only five texts are built, but the full count goes along to ListedOf: seven rows give five
    // numbers and a remainder of 2.
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i) {
        numbers.push_back(RowNumber(table, static_cast<std::size_t>(rows[i])));
    }
    return ListedOf(numbers, rows.size());
}

// The columns the barcodes' column fields name, each once at its first place.
std::vector<std::int32_t> BarcodeColumns(const Json& document, const TableData& table)
{
    // These pointers are used after the list from Fillables is gone, so the strings must belong to
    // something that lives longer than that list.
    std::vector<const std::string*> values;
    for (const Fillable& fillable : Fillables(document)) {
        if (DocumentValues::Barcode(fillable.Kind)) {
            values.push_back(fillable.Value);
        }
    }
    std::vector<std::int32_t> columns;
    for (const Json& variable : DocumentFields::List(document)) {
        if (!DocumentFields::IsColumn(variable)) {
            continue;
        }
        const std::string token = DocumentFields::Token(Member(variable, "name"));
        // A column field counts only when its token occurs in at least one barcode value; fields
        // used just in texts give no duplicate notes.
        if (std::none_of(values.begin(), values.end(), [&token](const std::string* value) { return Holds(*value, token); })) {
            continue;
        }
        const std::int32_t index = ColumnIndex(table, Member(variable, "column"));
        // A field whose column the table lacks is skipped. Two fields on one column add it once,
        // otherwise each repeated value would be reported twice.
        if (index >= 0 && std::find(columns.begin(), columns.end(), index) == columns.end()) {
            columns.push_back(index);
        }
    }
    return columns;
}

}

std::string Listed(std::span<const std::string> texts)
{
    return ListedOf(texts, texts.size());
}

// Works in steps: trim, check length and digits, pad to 14, check the check digit, then turn away
// in-store numbers. An 8-digit code gets six zeros in front, so the same product compares equal
// whichever length it was written in.
std::optional<std::string> ProductGtin(std::string_view text)
{
    const std::string_view digits = WhiteSpaceText::Trim(text);
    const std::size_t length = digits.size();
    if ((length != 8 && length != 12 && length != 13 && length != 14)
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::string padded = std::string(14 - length, '0') + std::string(digits);
    if (!DocumentFields::ValidGtin(padded)) {
        return std::nullopt;
    }
    // Numbers for in-store use (prefix 2) name no product.
    if ((length == 14 ? digits[1] : digits[0]) == '2') {
        return std::nullopt;
    }
    return padded;
}

// Walks the barcode columns and turns each repeated value into one sentence. The products are
// named where the table has a name column filled in for every row of the repeat, otherwise the
// rows are listed. Empty when the label has no elements.
std::vector<std::string> DuplicateBarcodeNotes(const Json& document, const TableData& table, bool shop)
{
    std::vector<std::string> notes;
    if (!HasElements(document)) {
        return notes;
    }
    const std::vector<std::int32_t> barcodeColumns = BarcodeColumns(document, table);
    static constexpr std::array<std::string_view, 6> NameWords = {"наимен", "назван", "товар", "артикул", "name", "sku"};
    // The barcode columns are passed along with the words, which is why they are gathered first. A
    // negative index means no name column, and every note then lists rows.
    const std::int32_t nameColumn = NamedColumn(table, NameWords, barcodeColumns);
    const char* advice = shop ? "Проверьте штрихкоды товаров в кабинете магазина." : "Проверьте штрихкоды в таблице.";
    for (const std::int32_t column : barcodeColumns) {
        for (const RepeatedValue& repeated : Repeats(table, column)) {
            std::vector<std::string> names;
            for (const std::int32_t row : repeated.Rows) {
                const std::string_view name = nameColumn >= 0 ? Cell(table, static_cast<std::size_t>(row), nameColumn) : std::string_view();
                if (name.empty()) {
                    // One missing name drops them all: with names in two of three rows, the text
                    // would say three products and name only two. The empty list selects the row
                    // wording below.
                    names.clear();
                    break;
                }
                names.emplace_back(name);
            }
            // Two rows with names A and B give "стоит у двух товаров: A и B"; if either name is
            // empty, the note gives the two row numbers instead.
            const std::string detail = names.empty()
                ? "повторяется в строках " + ListedRowNumbers(table, repeated.Rows)
                : "стоит у " + CountWord(repeated.Rows.size()) + " товаров: " + Listed(names);
            notes.push_back("Штрихкод " + ShortValue(repeated.Value) + " " + detail + ". " + advice);
        }
    }
    return notes;
}

// Goes through text elements, then through the column fields each one holds, and gathers the rows
// where that field's cell is empty. A text with two such fields can give two notes, each with its
// own picture.
std::vector<std::string> EmptyValueNotes(const Json& document, const TableData& table)
{
    std::vector<std::string> notes;
    if (!HasElements(document) || table.Rows().empty()) {
        return notes;
    }
    const std::vector<ColumnEntry> entries = ColumnEntries(document, table);
    for (const Fillable& fillable : Fillables(document)) {
        if (fillable.Kind != "text") {
            continue;
        }
        const std::string& text = *fillable.Value;
        for (const ColumnEntry& entry : entries) {
            // A text that is nothing but the field is passed over; only a field with other text
            // around it gives a note.
            if (!Holds(text, entry.Token) || WhiteSpaceText::Trim(text) == entry.Token) {
                continue;
            }
            std::vector<std::int32_t> empty;
            for (std::size_t row = 0; row < table.Rows().size(); ++row) {
                if (Cell(table, row, entry.Index).empty()) {
                    empty.push_back(static_cast<std::int32_t>(row));
                }
            }
            if (empty.empty()) {
                continue;
            }
            // What the first empty row prints, its cells as stored.
            std::string picture = text;
            // Every field of the text is filled in, not just the empty one, so the picture is the
            // whole line as that row gives it. Emptiness was judged by Cell, while the picture
            // takes RawCell.
            for (const ColumnEntry& other : entries) {
                picture = ReplaceAll(picture, other.Token, RawCell(table, static_cast<std::size_t>(empty.front()), other.Index));
            }
            // The singular needs no list: one empty row gives "Строка" and its number, two or more
            // go through ListedRowNumbers.
            const std::string rows = empty.size() == 1 ? "Строка " + RowNumber(table, static_cast<std::size_t>(empty.front()))
                                                       : "Строки " + ListedRowNumbers(table, empty);
            notes.push_back(rows + ": нет значения «" + entry.Column + "». На этикетке будет: «" + picture
                + "». Заполните ячейки в таблице.");
        }
    }
    return notes;
}

std::int64_t NoteRowCount(std::span<const DataNoteGroup> groups, const TableData& table)
{
    if (std::any_of(groups.begin(), groups.end(), [](const DataNoteGroup& group) { return group.AllRows(); })) {
        return static_cast<std::int64_t>(table.Rows().size());
    }
    // A set, since one row may stand in several groups: rows 2 and 5 in one group and 5 and 9 in
    // another count as three.
    std::set<std::int32_t> rows;
    for (const DataNoteGroup& group : groups) {
        for (const NoteEntry& entry : group.Rows) {
            rows.insert(entry.Row);
        }
    }
    return static_cast<std::int64_t>(rows.size());
}

}
