// What a data card says for one selected text or barcode.
#include "appcore/datapanel/DataCard.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/datapanel/Article.h"
#include "appcore/datapanel/ColumnSource.h"
#include "appcore/datapanel/GtinColumn.h"
#include "appcore/datapanel/LabelTables.h"
#include "barcode/BarcodeRules.h"
#include "barcode/Gs1ElementStrings.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "localization/CountWords.h"
#include "localization/R.h"

#include <algorithm>
#include <stdexcept>

namespace Tamsel::PanelTexts {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::ValueRules;

namespace {

// Turns one selected element into the texts of its card. BuildDataCard collects the fields whose
// tokens occur in the slot, picks the leading one and has LinesOf word where its data comes from.
// A problem found there ends the card; otherwise the value is resolved on a copy of the label that
// holds this element alone. For a barcode slot the value is then test-encoded, and a marking code
// is also split into its parts.
constexpr std::string_view UnnamedProduct = "Название не указано";

bool TableHasRows(const TableData* table)
{
    return table != nullptr && !table->Rows().empty();
}

bool UsesColumnField(const std::vector<Json>& used)
{
    return std::any_of(used.begin(), used.end(), [](const Json& field) { return DocumentFields::IsColumn(field); });
}

// The article of the row when the table has rows and the row names one.
std::string RowArticle(const TableData* table, std::int32_t row)
{
    if (!TableHasRows(table)) {
        return {};
    }
    return Article(LabelTables::RowValues(*table, row)).value_or(std::string());
}

// The zero counts are the answer for an unknown product, which MarkingCodeLines then reports as
// having no free codes.
struct ProductCodeCounts {
    std::string Name;
    int Free = 0;
    int Loaded = 0;
};

// The label's own summary is asked first and the store's lines second, the first match winning.
// With no match or no code source, the GTIN stands in for the name and both counts stay 0.
ProductCodeCounts ProductCountsOf(const CardInputs& inputs, const std::string& gtin)
{
    ProductCodeCounts counts {.Name = gtin};
    if (inputs.Codes == nullptr) {
        return counts;
    }
    for (const LabelCodeProduct& product : inputs.Codes->LabelCodes(*inputs.Document)) {
        if (product.Gtin == gtin) {
            return {.Name = product.Name.empty() ? gtin : product.Name, .Free = product.Free, .Loaded = product.Loaded};
        }
    }
    for (const HonestProduct& product : inputs.Codes->Products()) {
        // Lines with a remark are passed over, even when their GTIN matches.
        if (product.Gtin == gtin && !product.Remark) {
            // The placeholder for a nameless product would say nothing in the card's sentence, so
            // the GTIN is shown instead.
            return {.Name = product.Name == UnnamedProduct ? gtin : product.Name, .Free = product.Free, .Loaded = product.Loaded};
        }
    }
    return counts;
}

// The checks run from the source to its table to the column, since each needs the one before it
// and each has its own remedy in the message. SourceName is called unchecked and must be set;
// IsShop may be left empty.
SourceLines ColumnLines(const CardInputs& inputs, const Json& field)
{
    const std::string column = ValueRules::S(field, "column");
    if (inputs.Source == nullptr) {
        return {.Problem = "нет источника с полем «" + column + "». Подключите источник данных"};
    }
    const std::string sourceName = inputs.SourceName(*inputs.Source);
    if (inputs.Table == nullptr) {
        return {.Problem = "не удалось прочитать источник «" + sourceName + "». Подключите его заново"};
    }
    const auto& columns = inputs.Table->Columns();
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
        return {.Problem = "в источнике «" + sourceName + "» нет столбца «" + column + "». Выберите другой столбец"};
    }
    // Static empties let the conditionals below yield references without copying. The supplier may
    // be an element of the library, and a temporary copy of that list would leave it dangling.
    static const std::vector<Json> noEntries;
    static const std::map<std::string, std::string> noJoins;
    // For an unmapped column ColumnSource returns the chosen object itself, which is what makes
    // the address comparison below a valid test for a joined column.
    const Json& supplier = ColumnSource(column, *inputs.Source, inputs.Library ? *inputs.Library : noEntries,
        inputs.JoinedSources ? *inputs.JoinedSources : noJoins);
    std::string place;
    // A joined column's row is the extra table's matched row, which the card does not name.
    if (&supplier == inputs.Source) {
        // Rows count from 0 inside and from 1 on the card: row 2 reads ", строка 3". For a joined
        // column the place stays empty and the last run is just the full stop.
        place = (inputs.IsShop && inputs.IsShop(*inputs.Source) ? ", товар " : ", строка ") + std::to_string(inputs.Row + 1);
    }
    return {.Runs = {{"Поле «" + column + "» из "}, {inputs.SourceName(supplier), true}, {place + "."}}};
}

// With 5 free codes of 20 loaded the paragraph ends "Свободно: 5 из 20."; with none free it
// becomes a problem that names the row's article, or the product when the row has no article.
SourceLines MarkingCodeLines(const CardInputs& inputs, const Json& field)
{
    const std::string gtin = FieldGtin(field, inputs.Table, inputs.Row);
    const ProductCodeCounts counts = ProductCountsOf(inputs, gtin);
    if (counts.Free != 0) {
        return {.Runs = {{"Коды «Честного знака» товара «"}, {counts.Name, true}, {"». Свободно: "},
                    {std::to_string(counts.Free), true}, {" из " + std::to_string(counts.Loaded) + "."}}};
    }
    const std::string article = RowArticle(inputs.Table, inputs.Row);
    return {.Problem = "нет свободных кодов для " + (article.empty() ? "товара " + counts.Name : article)};
}

// Every marking-code field's code for the printed value: the first free one, else a sample.
DocumentFields::MarkingCodes MarkingCodesOf(const CardInputs& inputs)
{
    DocumentFields::MarkingCodes codes;
    // Covers every marking-code field of the label, not just those in the selected slot.
    for (const Json& field : DocumentFields::List(*inputs.Document)) {
        if (!DocumentFields::IsHonestSign(field)) {
            continue;
        }
        const std::string gtin = FieldGtin(field, inputs.Table, inputs.Row);
        // Looking up a code does not reserve it, so fields that share a GTIN can show the same
        // one.
        std::optional<std::string> code = inputs.Codes ? inputs.Codes->FirstFree(gtin) : std::nullopt;
        if (!code) {
            // The sample takes the row's GTIN only at the full 14 units; a 13-unit cell, for
            // instance, falls back to the field's own "gtin".
            code = DocumentFields::HonestSample(Orvane::Core::Utf16::Length(gtin) == 14 ? gtin : ValueRules::S(field, "gtin"));
        }
        // If two fields share an id, emplace keeps the code of the first.
        codes.emplace(ValueRules::S(field, "id"), std::move(*code));
    }
    return codes;
}

// The label with the object as its only element: an element's printed value depends on the
// fields and on itself alone, and a label of a thousand elements is not copied three times over.
DocumentFields::DocumentPtr WithObjectAlone(const Json& document, const Json& object)
{
    auto alone = std::make_shared<Json>(Json::object());
    // Every other key is copied as it stands, "variables" included, because resolving the element
    // needs the fields.
    for (const auto& [key, value] : document.items()) {
        (*alone)[key] = key == "elements" ? Json::array({object}) : value;
    }
    return alone;
}

// Builds the printed value in stages: the row's data goes in first, then the marking codes picked
// by MarkingCodesOf, and Resolve comes last with the given time and counter. The codes are chosen
// from the original document, as FieldGtin reads the table row directly.
std::string PrintedSlotValue(const CardInputs& inputs)
{
    const DocumentFields::DocumentPtr label = WithObjectAlone(*inputs.Document, *inputs.Object);
    const DocumentFields::DocumentPtr rowDocument
        = TableHasRows(inputs.Table) ? LabelTables::WithRow(label, *inputs.Table, inputs.Row) : label;
    const DocumentFields::MarkingCodes codes = MarkingCodesOf(inputs);
    // Only marking-code fields get a fixed value here; the id lookup alone would not be enough if
    // another kind of field had the same id.
    const DocumentFields::DocumentPtr fixed = DocumentFields::Fix(rowDocument, [&codes](const Json& field) {
        const auto found = codes.find(ValueRules::S(field, "id"));
        return DocumentFields::IsHonestSign(field) && found != codes.end() ? std::optional<std::string>(found->second)
                                                                           : std::nullopt;
    });
    const DocumentFields::DocumentPtr printed = DocumentFields::Resolve(fixed, inputs.Now, inputs.CounterShown);
    const Json* element = DocumentValues::ElementWithId(*printed, ValueRules::S(*inputs.Object, "id"));
    return element == nullptr ? std::string() : ValueRules::S(*element, inputs.Slot);
}

// An identifier without an entry is shown by its number: "17" becomes "Часть (17)".
std::string PartTitle(const std::string& ai)
{
    static const std::map<std::string, std::string, std::less<>> titles {
        {"01", "Код товара (GTIN)"},
        {"21", "Серийный номер"},
        {"91", "Ключ проверки"},
        {"92", "Криптоподпись"},
        {"93", "Код проверки"},
    };
    const auto found = titles.find(ai);
    return found == titles.end() ? "Часть (" + ai + ")" : found->second;
}

std::string CharacterWord(std::int64_t count)
{
    return CountWords::Word(count, "знак", "знака", "знаков");
}

}

// Returns copies of the fields, so a pointer taken from the result lives only as long as that
// vector.
std::vector<Json> UsedFields(const Json& document, std::string_view slotText)
{
    std::vector<Json> used;
    for (const Json& field : DocumentFields::List(document)) {
        if (slotText.find(DocumentFields::Token(ValueRules::S(field, "name"))) != std::string_view::npos) {
            used.push_back(field);
        }
    }
    return used;
}

// Searches once per kind, so rank beats position: of a date, a marking code and a column in that
// order, the column leads. The result points into the argument.
const Json* LeadingField(const std::vector<Json>& used)
{
    for (const auto& is : {DocumentFields::IsColumn, DocumentFields::IsHonestSign}) {
        const auto found = std::find_if(used.begin(), used.end(), is);
        if (found != used.end()) {
            return &*found;
        }
    }
    return used.empty() ? nullptr : &used.front();
}

// Once the table has rows and a GTIN column, whatever RowGtin returns is used. The field's own
// "gtin" counts only without a table, rows or such a column.
std::string FieldGtin(const Json& field, const TableData* table, std::int32_t row)
{
    const std::int32_t column = table ? TableGtinIndex(*table) : -1;
    return TableHasRows(table) && column >= 0 ? RowGtin(*table, row, column) : ValueRules::S(field, "gtin");
}

// FieldSummary is called unchecked for every kind other than columns and marking codes, so it must
// be set when such a field leads.
SourceLines LinesOf(const CardInputs& inputs, const Json& leading)
{
    if (DocumentFields::IsColumn(leading)) {
        return ColumnLines(inputs, leading);
    }
    if (DocumentFields::IsHonestSign(leading)) {
        return MarkingCodeLines(inputs, leading);
    }
    return {.Runs = {{"Поле «" + ValueRules::S(leading, "name") + "»: " + inputs.FieldSummary(leading)
                      + ". Значение ставится при печати."}}};
}

// For display only, since encoding needs the real separator. Going byte by byte works because in
// UTF-8 a control character never occurs inside a longer sequence. The text can outgrow the
// reserved size, as one byte becomes three.
std::string ShownValue(std::string_view value)
{
    std::string shown;
    shown.reserve(value.size());
    for (const char c : value) {
        if (c == Orvane::Barcode::Gs1ElementStrings::GroupSeparator) {
            shown += "\u241D";
        } else {
            shown += c;
        }
    }
    return shown;
}

// An empty optional means the code did not parse, which the caller turns into PartsError.
std::optional<std::vector<CodePart>> CodeParts(std::string_view code)
{
    std::vector<Orvane::Barcode::Gs1Element> elements;
    try {
        elements = Orvane::Barcode::Gs1ElementStrings::Parse(code);
    } catch (const TamselError&) {
        return std::nullopt;
    }
    std::vector<CodePart> parts;
    for (const auto& element : elements) {
        const auto length = static_cast<std::int64_t>(Orvane::Core::Utf16::Length(element.Data()));
        // The conditional yields a temporary string, and binding it to a const reference keeps it
        // alive until the end of the pass. Only part 01 is counted in digits; the others are
        // counted in characters.
        const std::string& word
            = element.Ai() == "01" ? CountWords::Word(length, "цифра", "цифры", "цифр") : CharacterWord(length);
        parts.push_back({element.Ai(), PartTitle(element.Ai()), std::to_string(length) + " " + word});
    }
    return parts;
}

// Encodes purely to see whether it throws; the symbol itself is dropped. The three exception types
// caught here become a failed verdict with the prefix in front, while a passed one never shows the
// prefix.
CardVerdict BarcodeVerdict(const Json& barcode, const std::string& value, bool markingCode, const std::string& failurePrefix)
{
    // The element's stored value still holds field tokens, so the resolved one replaces it in a
    // copy.
    Json copy = barcode;
    copy["barcodeValue"] = value;
    try {
        Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(copy));
    } catch (const TamselError& failure) {
        return {false, failurePrefix + R::Error(failure)};
    } catch (const InvalidDataError& failure) {
        return {false, failurePrefix + R::Error(failure)};
    } catch (const std::invalid_argument& failure) {
        return {false, failurePrefix + R::Error(failure)};
    }
    std::string length;
    if (markingCode) {
        // The length includes the group separators: a code of 38 units adds ", 38 знаков".
        const auto count = static_cast<std::int64_t>(Orvane::Core::Utf16::Length(value));
        length = ", " + std::to_string(count) + " " + CharacterWord(count);
    }
    return {true, "Проверка пройдена: " + BarcodePolicy::Title(ValueRules::S(barcode, "kind")) + length + "."};
}

std::optional<DataCard> BuildDataCard(const CardInputs& inputs)
{
    const std::vector<Json> used = UsedFields(*inputs.Document, ValueRules::S(*inputs.Object, inputs.Slot));
    // Points into used, which therefore has to stay unchanged until the card is finished.
    const Json* leading = LeadingField(used);
    if (leading == nullptr) {
        return std::nullopt;
    }
    DataCard card;
    const bool takesColumn = UsesColumnField(used);
    // Set before anything can fail, so a card that ends in an error still lets the user step to
    // another row.
    card.RowStepper = TableHasRows(inputs.Table) && takesColumn;
    SourceLines lines = LinesOf(inputs, *leading);
    if (lines.Problem) {
        card.Error = "Печать недоступна: " + *lines.Problem + ".";
        return card;
    }
    card.Paragraph = std::move(lines.Runs);
    // The paragraph is already in place, so a failure here leaves the source description with the
    // error under it.
    try {
        card.Value = PrintedSlotValue(inputs);
    } catch (const TamselError& failure) {
        card.Error = "Печать недоступна: " + R::Error(failure) + ".";
    } catch (const InvalidDataError& failure) {
        card.Error = "Печать недоступна: " + R::Error(failure) + ".";
    } catch (const std::invalid_argument& failure) {
        card.Error = "Печать недоступна: " + R::Error(failure) + ".";
    }
    // Text slots need no encoding check. An empty string is still a value and goes on to the
    // check; only an unset one stops here.
    if (!card.Value || inputs.Slot != "barcodeValue") {
        return card;
    }
    // Decided by the leading field: when a column shares the slot with a marking code, the column
    // leads and no parts are listed.
    const bool markingCode = DocumentFields::IsHonestSign(*leading);
    if (markingCode) {
        card.Parts = CodeParts(*card.Value);
        if (!card.Parts) {
            card.PartsError = CodePartsFailure;
        }
    }
    // Names the row because another one may encode: at row 2 a failure starts with "Строка 3: ".
    const std::string prefix = inputs.Table && takesColumn ? "Строка " + std::to_string(inputs.Row + 1) + ": " : "";
    card.Verdict = BarcodeVerdict(*inputs.Object, *card.Value, markingCode, prefix);
    return card;
}

std::string RowCaption(const TableData& table, std::int32_t row)
{
    std::string caption = "Строка " + std::to_string(row + 1) + " из " + std::to_string(table.Rows().size());
    std::optional<std::string> article = Article(LabelTables::RowValues(table, row));
    // Without an article the first non-blank cell identifies the row, shown untrimmed. An article
    // that is present but empty skips this search, and the caption ends after the row count.
    if (!article && row >= 0 && std::cmp_less(row, table.Rows().size())) {
        for (const std::string& cell : table.Rows()[static_cast<std::size_t>(row)]) {
            if (!WhiteSpaceText::Trim(cell).empty()) {
                article = cell;
                break;
            }
        }
    }
    if (article && !article->empty()) {
        caption += " · " + *article;
    }
    return caption;
}

// The remainder keeps the sign in C++, hence adding count and reducing again: from row 0 of 5,
// step -1 gives -1, then 4; from row 4, step 1 gives 0. A count of zero or less gives row 0. The
// sum row + step must fit 32 bits.
std::int32_t SteppedRow(std::int32_t row, std::int32_t step, std::int32_t count)
{
    return count <= 0 ? 0 : ((row + step) % count + count) % count;
}

}
