// Fuzz target: a small table and label built from the bytes (repeated and padded barcodes, empty
// and hostile cells, GTIN and article columns, column, date and marking-code fields, texts and
// barcodes using them) run through the data notes: the panel's groups, the single-line notes of
// the print confirmations, the row count, the card's articles and a label's free codes. Aborts on
// a failure of any kind, an empty note or group, a row count beyond the table, and on texts that
// differ when the same inputs are given again as new arrays: accepted notes are recognised by
// their text.
#include "appcore/datapanel/DataNotes.h"
#include "appcore/datapanel/HonestCardRows.h"
#include "appcore/datapanel/RowFreeCodes.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::TableData;
namespace PanelTexts = Tamsel::PanelTexts;

// Some headings differ only in letter case or outer spaces ("Артикул" and " артикул "), and one is
// empty, so column matching meets near-equal names.
const char* const Names[] = {"Штрихкод", "Название", "GTIN", "Артикул", " артикул ", "ШК", "Код товара (gtin)", "Вес", "",
    "Цена"};
// One number comes bare, with a leading space and with a leading zero to 14 digits; others are cut
// to 11 digits or all zeros. The texts vary in case, trailing space and control characters.
const char* const Cells[] = {"", " ", "4600000000008", " 4600000000008", "04600000000008", "4607004650642", "46070046506",
    "2000000000015", "12345670", "Чай", "чай", "Чай ", "A-1", "\u202eevil\u202c", "a\nb", "\t", "\x7f", "00000000000000"};

// Works in builds with NDEBUG too, where assert would vanish; the abort makes libFuzzer keep the
// input.
void Check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// The pool must not be empty, since size - 1 would wrap. Once the input bytes run out every draw
// gives its lowest value, so the result is then an empty string.
std::string Pick(FuzzedDataProvider& data, const char* const* pool, std::size_t size)
{
    // Four of the six draws take a pool entry, so repeats are frequent; the other two give up to
    // 40 arbitrary bytes or one byte repeated up to 3000 times.
    switch (data.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
        return data.ConsumeRandomLengthString(40);
    case 1:
        return std::string(data.ConsumeIntegralInRange<std::size_t>(0, 3000), data.ConsumeIntegral<char>());
    default:
        return pool[data.ConsumeIntegralInRange<std::size_t>(0, size - 1)];
    }
}

// Plain values built once per run; each Detect call makes its own table from them.
struct Inputs {
    std::vector<std::string> columns;
    std::vector<TableData::Row> rows;
    Json label;
    std::set<std::string> freeGtins;
};

// Draws follow a fixed order, so the same bytes give the same inputs. A draw added in the middle
// changes what saved inputs mean from there on.
Inputs Build(FuzzedDataProvider& data)
{
    Inputs in;
    std::set<std::string> seen;
    const std::size_t width = data.ConsumeIntegralInRange<std::size_t>(1, 6);
    for (std::size_t c = 0; c < width; ++c) {
        std::string name = Pick(data, Names, std::size(Names));
        // Column names are unique, as every table's are.
        while (!seen.insert(name).second) {
            // A failed insert leaves the set as it was, and each turn lengthens the name, so the
            // loop ends: a third "GTIN" becomes "GTIN''".
            name += "'";
        }
        in.columns.push_back(std::move(name));
    }
    const std::size_t height = data.ConsumeIntegralInRange<std::size_t>(0, 40);
    for (std::size_t r = 0; r < height; ++r) {
        TableData::Row row;
        for (std::size_t c = 0; c < width; ++c) {
            row.push_back(Pick(data, Cells, std::size(Cells)));
        }
        in.rows.push_back(std::move(row));
    }
    Json variables = Json::array();
    Json elements = Json::array();
    std::vector<std::string> tokens;
    const std::size_t fields = data.ConsumeIntegralInRange<std::size_t>(0, 5);
    for (std::size_t f = 0; f < fields; ++f) {
        const std::string name = "f" + std::to_string(f);
        Json field {{"id", "id-" + name}, {"name", name}};
        switch (data.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            field["kind"] = "column";
            // Either a column the table has or a picked name that may match none, so fields with a
            // missing column are covered too.
            field["column"] = data.ConsumeBool() ? in.columns[data.ConsumeIntegralInRange<std::size_t>(0, width - 1)]
                                                 : Pick(data, Names, std::size(Names));
            break;
        case 1:
            field["kind"] = "honestSign";
            field["gtin"] = Pick(data, Cells, std::size(Cells));
            // Three states result: no remark key, false and true.
            if (data.ConsumeBool()) {
                field["remark"] = data.ConsumeBool();
            }
            break;
        case 2:
            field["kind"] = "printDate";
            field["format"] = "dd.MM.yyyy";
            break;
        default:
            field["kind"] = "counter";
            field["start"] = 1;
            break;
        }
        variables.push_back(std::move(field));
        tokens.push_back("{" + name + "}");
    }
    const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, 4);
    for (std::size_t e = 0; e < count; ++e) {
        std::string value = data.ConsumeRandomLengthString(8);
        // The emptiness test must come first: without fields, tokens.size() - 1 would wrap. The
        // token follows up to 8 arbitrary bytes, as in "ab{f0}".
        if (!tokens.empty() && data.ConsumeBool()) {
            value += tokens[data.ConsumeIntegralInRange<std::size_t>(0, tokens.size() - 1)];
        }
        const bool barcode = data.ConsumeBool();
        Json element {{"id", "e" + std::to_string(e)}, {"kind", barcode ? "ean13" : "text"}};
        element[barcode ? "barcodeValue" : "text"] = value;
        elements.push_back(std::move(element));
    }
    in.label = {{"id", "label"}, {"variables", std::move(variables)}, {"elements", std::move(elements)}};
    // Ends on exhausted input, where ConsumeBool gives false. The set drops repeated picks.
    while (data.ConsumeBool()) {
        in.freeGtins.insert(Pick(data, Cells, std::size(Cells)));
    }
    return in;
}

// New arrays each time, so that nothing may hang on the table's identity.
TableData Table(const Inputs& in)
{
    TableData::Numbers numbers;
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        // The first row is numbered 2 and the last of 40 is 41.
        numbers.push_back(static_cast<std::int32_t>(r + 2));
    }
    return TableData({.Columns = std::make_shared<const TableData::Names>(in.columns),
        .Rows = std::make_shared<const std::vector<TableData::Row>>(in.rows),
        .SourceRows = std::make_shared<const TableData::Numbers>(std::move(numbers))});
}

// The defaulted comparison covers every member, so a result added here joins the repeat check in
// the entry point.
struct Seen {
    std::vector<PanelTexts::DataNoteGroup> source;
    std::vector<PanelTexts::DataNoteGroup> honest;
    std::vector<std::string> duplicates;
    std::vector<std::string> empty;
    std::int64_t rows = 0;
    std::map<std::string, std::string> articles;
    std::int64_t free = 0;
    bool operator==(const Seen&) const = default;
};

// Nothing here catches exceptions: one thrown by a notes function ends the run as a failure.
Seen Detect(const Inputs& in, bool shop)
{
    const TableData table = Table(in);
    // Matches the exact text: with only "4600000000008" in the set, "04600000000008" has no free
    // codes.
    const PanelTexts::FreeCodeCount freeCodes = [&in](const std::string& gtin) -> std::int64_t {
        return in.freeGtins.contains(gtin) ? 3 : 0;
    };
    Seen seen {.source = PanelTexts::SourceNoteGroups(in.label, table, shop),
        .honest = PanelTexts::HonestNoteGroups(in.label, &table, freeCodes),
        .duplicates = PanelTexts::DuplicateBarcodeNotes(in.label, table, shop),
        .empty = PanelTexts::EmptyValueNotes(in.label, table),
        .rows = 0,
        .articles = PanelTexts::GtinArticles(table)};
    std::vector<PanelTexts::DataNoteGroup> all = seen.source;
    all.insert(all.end(), seen.honest.begin(), seen.honest.end());
    seen.rows = PanelTexts::NoteRowCount(all, table);
    // One above the row count still passes: 41 for 40 rows, 1 for an empty table.
    Check(seen.rows >= 0 && seen.rows <= static_cast<std::int64_t>(in.rows.size()) + 1);
    // Gives the same 3 or 0 per GTIN as freeCodes, whatever the flag.
    const PanelTexts::CodeStock stock {.FreeCount = [&in](std::string_view gtin, bool) -> std::int64_t {
                                           return in.freeGtins.contains(std::string(gtin)) ? 3 : 0;
                                       },
        .FreeKeys = [](std::string_view, bool) { return std::set<std::string, std::less<>>(); },
        .Chosen = nullptr};
    for (const std::string& gtin : in.freeGtins) {
        const std::int64_t free = PanelTexts::RowFreeCodes(in.label, gtin, stock);
        // A label's count must be one GTIN's whole stock or nothing; a sum such as 6 aborts.
        Check(free == 0 || free == 3);
        seen.free += free;
    }
    return seen;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const bool shop = data.ConsumeBool();
    const Inputs in = Build(data);
    const Seen first = Detect(in, shop);
    for (const std::vector<std::string>* notes : {&first.duplicates, &first.empty}) {
        for (const std::string& note : *notes) {
            Check(!note.empty());
        }
    }
    // Only source groups are held to this; the honest ones are covered by the row count and the
    // comparison below.
    for (const auto& group : first.source) {
        Check(!group.Rows.empty() && !group.Title.empty());
    }
    // The second call builds its table anew, so equal results cannot rest on shared arrays.
    Check(Detect(in, shop) == first);
    return 0;
}
