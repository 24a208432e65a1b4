// What a data card says for one selected text or barcode: where its leading field's data comes
// from, the value that would print for the current row and whether a barcode encodes it, as texts
// the window lays out.
#pragma once

#include "appcore/datapanel/CardCodes.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts {

using Orvane::Core::Json;

// One run of a paragraph.
struct CardRun {
    std::string Text;
    bool Bold = false;
    friend bool operator==(const CardRun&, const CardRun&) = default;
};

// The source lines of the leading field: a paragraph, or the problem that stops printing.
struct SourceLines {
    std::vector<CardRun> Runs {};
    std::optional<std::string> Problem {};
};

struct CardVerdict {
    bool Passed = false;
    std::string Text;
    friend bool operator==(const CardVerdict&, const CardVerdict&) = default;
};

// One GS1 part of a marking code as the card lists it.
struct CodePart {
    std::string Ai;
    std::string Title;
    // "14 цифр", "13 знаков".
    std::string Length;
    friend bool operator==(const CodePart&, const CodePart&) = default;
};

// What a card is built from; the pointers outlive the call.
struct CardInputs {
    Orvane::Core::DocumentFields::DocumentPtr Document {};
    // The selected element and its slot ("text" or "barcodeValue").
    const Json* Object = nullptr;
    std::string Slot {};
    // The label's chosen source and its joined table; none without them.
    const Json* Source = nullptr;
    const TableData* Table = nullptr;
    std::int32_t Row = 0;
    const std::vector<Json>* Library = nullptr;
    const std::map<std::string, std::string>* JoinedSources = nullptr;
    const CardCodes* Codes = nullptr;
    // A source's title as the data panel names it, and whether it is a shop's goods.
    std::function<std::string(const Json& entry)> SourceName {};
    std::function<bool(const Json& entry)> IsShop {};
    // A date, time, counter or best-before field's one-line summary.
    std::function<std::string(const Json& field)> FieldSummary {};
    // The time the value is resolved for and a counter's next shown number.
    Orvane::Core::DocumentFields::Time Now {};
    Orvane::Core::DocumentFields::CounterValue CounterShown {};
};

// Everything one card shows, in order.
struct DataCard {
    // The row stepper heads the card (a table with rows feeds a column field).
    bool RowStepper = false;
    std::vector<CardRun> Paragraph;
    // "Печать недоступна: …", which ends the card.
    std::optional<std::string> Error;
    // The printed value as it is, U+001D and all; none after an error.
    std::optional<std::string> Value;
    // A marking code's GS1 parts, or the parse failure's line (barcodes only).
    std::optional<std::vector<CodePart>> Parts;
    std::optional<std::string> PartsError;
    std::optional<CardVerdict> Verdict;
};

// The document's fields whose token the text holds (ordinal), in the order of "variables".
std::vector<Json> UsedFields(const Json& document, std::string_view slotText);
// The first column field, else the first marking code, else the first field; none without fields.
const Json* LeadingField(const std::vector<Json>& used);

// The card of the object; none when it uses no field. Never fails on data: problems are texts.
std::optional<DataCard> BuildDataCard(const CardInputs& inputs);

// Parts of the card, open for tests and the bind menu.
SourceLines LinesOf(const CardInputs& inputs, const Json& leading);
// The GTIN a marking-code field takes at the row: the row's GTIN cell, else the field's "gtin".
std::string FieldGtin(const Json& field, const TableData* table, std::int32_t row);
// The value as the value box shows it: every group separator as "␝".
std::string ShownValue(std::string_view value);
// The GS1 parts; "Не удалось разобрать код. Проверьте его значение." when the code does not parse.
std::optional<std::vector<CodePart>> CodeParts(std::string_view code);
inline constexpr const char* CodePartsFailure = "Не удалось разобрать код. Проверьте его значение.";
// The encode check of the barcode with that value; a failure is a failed verdict, never thrown.
CardVerdict BarcodeVerdict(const Json& barcode, const std::string& value, bool markingCode, const std::string& failurePrefix);

// The row stepper's caption: "Строка 3 из 100 · A-17".
std::string RowCaption(const TableData& table, std::int32_t row);
// The row a step moves to, wrapping at both ends.
std::int32_t SteppedRow(std::int32_t row, std::int32_t step, std::int32_t count);

}
