// A table column dropped onto the label: the value a text or barcode gets or the reason it
// refuses, the field found or made (names cleaned, the limit kept), the barcode tried on the
// column's rows, a new text placed inside the label, and a target gone meanwhile.
#include "appcore/fields/FieldDrop.h"

#include "DropTestSupport.h"
#include "FieldsTestSupport.h"
#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/fields/DropPayload.h"
#include "appcore/fields/TextAfterDrop.h"
#include "appcore/fields/FieldMaking.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace FieldDropTesting {

using DropTesting::DropLabel;
using FieldsTesting::ColumnNamed;
using Orvane::Core::Json;
using Tamsel::ColumnDrop;
using Tamsel::ColumnDropServices;
using Tamsel::DropColumn;
using Tamsel::DropDecision;
using Tamsel::TableData;

// Closes the message of each edit checked here; refusals do not carry it.
const std::string Undo = ". Отменить — Ctrl+Z.";

// Two column fields and a print date. The date is there to show that a token of another kind also
// counts when a text holds several fields.
Json Fields()
{
    return Json::array({ColumnNamed("Цена", "Цена"), ColumnNamed("Артикул", "Артикул"),
        Tamsel::FieldMaking::NewField("printDate", "Дата")});
}

// The value goes into the slot that belongs to the kind. A line and a "ziverFill" get no slot, so
// `value` is ignored for them and a drop finds nothing to fill. The id "e" is the default target
// of `Onto`.
Json Element(const std::string& kind, const std::string& value)
{
    Json element = {{"id", "e"}, {"kind", kind}, {"name", kind == "text" ? "Подпись" : "ШК"}};
    if (kind == "text") {
        element["text"] = value;
    } else if (kind != "line" && kind != "ziverFill") {
        element["barcodeValue"] = value;
    }
    return element;
}

// Takes the element by value, so the one passed in stays without the flag.
Json Flagged(Json element, const char* flag)
{
    element[flag] = true;
    return element;
}

// "77" is the current row's value, which becomes a new field's sample. A target of `std::nullopt`
// means empty space; the point is left at its default, since the tests that look at placement
// build their own drop.
ColumnDrop Onto(const std::string& column, std::optional<std::string> target = "e")
{
    return {column, "77", std::move(target), {}};
}

// With no table and no encoder a barcode is accepted without trying the column's values.
ColumnDropServices NoTable() { return {nullptr, {}, DropTesting::NewElement}; }

// "nothing", "refused: …", or the target's new value and the message after " | ".
std::string Outcome(Json label, const ColumnDrop& drop, const ColumnDropServices& services = NoTable())
{
    // `label` is the caller's copy, so the edit can be applied to it and the value read back. Each
    // row thus covers both the decision and `Apply`.
    const DropDecision decision = DropColumn(label, drop, services);
    if (decision.Refusal) {
        // A refusal and an edit exclude each other.
        EXPECT_FALSE(decision.Edit);
        return "refused: " + *decision.Refusal;
    }
    if (!decision.Edit) {
        return "nothing";
    }
    decision.Edit->Apply(label);
    // Reads the first element, so the target has to be the first in the label.
    const Json& element = label["elements"][0];
    const std::string slot = element["kind"] == "text" ? "text" : "barcodeValue";
    EXPECT_EQ(decision.Edit->Selected, "e");
    return element[slot].get<std::string>() + " | " + decision.Edit->Message.value_or("");
}

TEST(FieldDropTest, TheTargetTakesTheTokenOrSaysWhyNot)
{
    struct Case {
        Json target;
        std::string column;
        std::string expected;
    };
    // The message when no field was replaced; otherwise it goes on to name the old one.
    const std::string vesTaken = "«Подпись» теперь берёт «Вес»" + Undo;
    // In a caption the part after the colon is replaced and the blanks before it stay: "Цена:
    // 100" keeps three, while a bare "Цена:" gains one. Without a colon the whole text goes. A
    // token takes precedence over the colon: in "Цена: {Цена} ₽" just the token changes and " ₽"
    // survives. A barcode has no caption, so "12345" is replaced whole, but "A{Артикул}-{Артикул}"
    // keeps its fixed characters because both tokens are the same field.
    const Case cases[] = {
        // 0: the colon rules on a caption.
        {Element("text", "Цена: 100"), "Вес", "Цена: {Вес} | " + vesTaken},
        {Element("text", "Цена:"), "Вес", "Цена: {Вес} | " + vesTaken},
        {Element("text", "Цена:   100"), "Вес", "Цена:   {Вес} | " + vesTaken},
        {Element("text", "100"), "Вес", "{Вес} | " + vesTaken},
        // 4: one field is replaced and named; two refuse, a date counting as a field.
        {Element("text", "Цена: {Цена} ₽"), "Вес", "Цена: {Вес} ₽ | «Подпись» теперь берёт «Вес» вместо «Цена»" + Undo},
        {Element("text", "{Цена} {Артикул}"), "Вес", "refused: " + Tamsel::SeveralFieldsInText("Подпись")},
        {Element("text", "{Дата}: {Цена}"), "Вес", "refused: " + Tamsel::SeveralFieldsInText("Подпись")},
        // 7: the field the text already shows: nothing at all.
        {Element("text", "Цена: {Цена}"), "Цена", "nothing"},
        // 8: barcodes: the one token replaced everywhere, none replaced whole, several refused.
        {Element("code128", "A{Артикул}-{Артикул}"), "Вес", "A{Вес}-{Вес} | «ШК» теперь берёт «Вес» вместо «Артикул»" + Undo},
        {Element("code128", "12345"), "Вес", "{Вес} | «ШК» теперь берёт «Вес»" + Undo},
        {Element("code128", "{Цена}{Артикул}"), "Вес", "refused: В «ШК» несколько полей. Измените их в «Свойствах»"},
        {Element("code128", "{Артикул}"), "Артикул", "nothing"},
        // 12: no fillable value comes before the lock; locked and hidden objects refuse.
        {Element("line", ""), "Вес", "refused: Поле ставится только на текст или штрихкод."},
        {Flagged(Element("line", ""), "locked"), "Вес", "refused: Поле ставится только на текст или штрихкод."},
        {Element("ziverFill", ""), "Вес", "refused: Поле ставится только на текст или штрихкод."},
        {Flagged(Element("text", "Цена: 100"), "locked"), "Вес", "refused: «Подпись» заблокирован. Снимите блокировку в «Слоях»"},
        {Flagged(Element("qr", "x"), "hidden"), "Вес", "refused: «ШК» заблокирован. Снимите блокировку в «Слоях»"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Outcome(DropLabel(Json::array({cases[row].target}), Fields()), Onto(cases[row].column)),
            cases[row].expected);
    }
}

TEST(FieldDropTest, TheColumnsFieldIsReusedOrMadeWithACleanName)
{
    // The column already has a field, so the edit must carry no new one and put that field's name
    // in the token.
    const Json label = DropLabel(Json::array({Element("text", "Цена: 100")}), Fields());
    const DropDecision reused = DropColumn(label, Onto("Цена"), NoTable());
    ASSERT_TRUE(reused.Edit);
    EXPECT_FALSE(reused.Edit->NewField);
    EXPECT_EQ(reused.Edit->Target->Value, "Цена: {Цена}");

    struct Case {
        std::string column;
        std::string name;
    };
    // The field keeps the column name exactly as dropped, braces and blanks included, since that
    // is how the column is found again; just the field's name is cleaned. "{Цена}" is a different
    // column from "Цена", so it gets a new field, and as its cleaned name is taken it becomes
    // "Цена 2".
    const Case cases[] = {
        {"{Вес, г}", "Вес, г"},
        {"  Вес ", "Вес"},
        {TestSupport::Repeated("в", 40), TestSupport::Repeated("в", 37)},
        {"{}", "Столбец"},
        // 4: taken by another column's field.
        {"{Цена}", "Цена 2"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const DropDecision made = DropColumn(label, Onto(cases[row].column), NoTable());
        ASSERT_TRUE(made.Edit && made.Edit->NewField);
        const Json& field = *made.Edit->NewField;
        EXPECT_EQ(field["kind"], "column");
        EXPECT_EQ(field["name"], cases[row].name);
        EXPECT_EQ(field["column"], cases[row].column);
        EXPECT_EQ(field["sample"], "77");
        // The token holds the cleaned name, not the column name.
        EXPECT_EQ(made.Edit->Target->Value, "Цена: {" + cases[row].name + "}");
    }
}

TEST(FieldDropTest, BadColumnNamesAndAFullLabelAreRefusedBeforeAnyChange)
{
    // Control characters are refused with the same text as excessive length.
    const std::string tooLong = "Название столбца слишком длинное для поля этикетки.";
    const Json label = DropLabel(Json::array({Element("text", "Цена: 100")}), Fields());
    struct Case {
        std::string column;
        std::optional<std::string> target;
        std::string message;
    };
    // The explicit length keeps the null character in the string: "Це" is four bytes in UTF-8 and
    // the null is the fifth. Built from the literal alone, the string would end before it and be
    // accepted. The limit lies between 256 and 257 letters, and the second row shows that empty
    // space gets the same check as a target.
    const Case cases[] = {
        {"Цена\tза шт", "e", tooLong},
        {"Цена\nза шт", std::nullopt, tooLong},
        {"Цена\u0085", "e", tooLong},
        {std::string("Це\0на", 5), "e", tooLong},
        {TestSupport::Repeated("ж", 257), "e", tooLong},
        {TestSupport::Repeated("ж", 256), "e", ""},
        // 6: the column check comes before the target's own refusals.
        {"Цена\t", "gone", tooLong},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const auto drop = [&] { DropColumn(label, Onto(cases[row].column, cases[row].target), NoTable()); };
        // An empty expected message stands for a drop that does not throw.
        EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>(drop), cases[row].message);
    }

    // 64 fields fill the label. "Вес" would need a 65th and is refused, while "П5" already has its
    // field and adds none.
    Json full = Json::array();
    for (int i = 0; i < 64; ++i) {
        full.push_back(ColumnNamed("П" + std::to_string(i), "П" + std::to_string(i)));
    }
    const Json fullLabel = DropLabel(Json::array({Element("text", "")}), full);
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { DropColumn(fullLabel, Onto("Вес"), NoTable()); }),
        Tamsel::FieldMaking::FieldLimitText());
    EXPECT_TRUE(DropColumn(fullLabel, Onto("П5"), NoTable()).Edit) << "a column with a field needs no room";
}

// "Вес" is the second column, so the tests below put the value to be encoded in each row's second
// cell.
TableData Table(std::vector<TableData::Row> rows)
{
    TableData::Fields fields;
    // Read before `rows` is moved from below.
    fields.SourceRows = std::make_shared<const TableData::Numbers>(rows.size(), 2);
    fields.Columns = std::make_shared<const TableData::Names>(TableData::Names {"Имя", "Вес"});
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows));
    return TableData(std::move(fields));
}

// Counting bytes is enough for the length: thirteen bytes that include part of a letter fail the
// digit test. The check digit is not looked at, so 13 digits of any kind pass.
void ThirteenDigits(const Json& barcode)
{
    const std::string value = barcode.at("barcodeValue").get<std::string>();
    if (value.size() != 13 || value.find_first_not_of("0123456789") != std::string::npos) {
        throw Tamsel::TamselError("BARCODE_VALUE", "Нужно 13 цифр");
    }
}

TEST(FieldDropTest, ABarcodeTakesAColumnOnlyWhenOneOfItsValuesEncodes)
{
    // The barcode shows a single field, so it is not refused for having several and the column's
    // values get tried.
    const Json label = DropLabel(Json::array({Element("ean13", "{Артикул}")}), Fields());
    // Left without its full stop, because a reason in brackets may come before it.
    const std::string refused = "refused: Столбец «Вес» не подходит для «" + Tamsel::BarcodePolicy::Title("ean13") + "»";

    // 2000 rows is as many as the check tries; the reason quoted is still that of row 1.
    const TableData bad = Table(std::vector<TableData::Row>(2000, {"x", "12"}));
    EXPECT_EQ(Outcome(label, Onto("Вес"), {&bad, ThirteenDigits, DropTesting::NewElement}),
        refused + " (строка 1: Нужно 13 цифр).");
    // With no rows nothing fails, yet nothing encodes either, so the column is refused without a
    // reason. A column missing from the table ends the same way.
    const TableData empty = Table({});
    EXPECT_EQ(Outcome(label, Onto("Вес"), {&empty, ThirteenDigits, DropTesting::NewElement}), refused + ".");
    EXPECT_EQ(Outcome(label, Onto("Нет такого"), {&empty, ThirteenDigits, DropTesting::NewElement}),
        "refused: Столбец «Нет такого» не подходит для «" + Tamsel::BarcodePolicy::Title("ean13") + "».");

    // The new field's sample is the value that encodes, not the current row's.
    const TableData good = Table({{"a", "1"}, {"b", "4601234567893"}});
    const DropDecision taken = DropColumn(label, Onto("Вес"), {&good, ThirteenDigits, DropTesting::NewElement});
    ASSERT_TRUE(taken.Edit && taken.Edit->NewField);
    EXPECT_EQ((*taken.Edit->NewField)["sample"], "4601234567893");
    EXPECT_EQ(taken.Edit->Target->Value, "{Вес}");

    // Without a valid table cache nothing is tried; texts are never tried.
    EXPECT_TRUE(DropColumn(label, Onto("Вес"), NoTable()).Edit);
    // The same table that made the barcode refuse does not stop a text.
    const Json text = DropLabel(Json::array({Element("text", "")}), Fields());
    EXPECT_TRUE(DropColumn(text, Onto("Вес"), {&bad, ThirteenDigits, DropTesting::NewElement}).Edit);
}

TEST(FieldDropTest, OnEmptySpaceANewTextIsPlacedInsideTheLabel)
{
    struct Case {
        Tamsel::LabelPoint point;
        double width;
        double height;
        Json expected; // x, y, width, height
    };
    // The text's corner goes 2 mm left of and above the point, then is held within the label. {10,
    // 10} gives {8, 8}; {1, 1.5} would give {-1, -0.5} and becomes {0, 0}; {58, 40} gives {56,
    // 38}, held to 58 - 30 = 28 and 40 - 10 = 30. Rounding to hundredths shows after the shift:
    // 6.125 - 2 = 4.125 gives 4.12 and 6.375 - 2 = 4.375 gives 4.38, each to the even digit.
    const Case cases[] = {
        {{10, 10}, 30, 10, {8, 8, 30, 10}},
        // 1: at and past the edges the text stays inside.
        {{0, 0}, 30, 10, {0, 0, 30, 10}},
        {{1, 1.5}, 30, 10, {0, 0, 30, 10}},
        {{58, 40}, 30, 10, {28, 30, 30, 10}},
        {{500, -20}, 30, 10, {28, 0, 30, 10}},
        // 5: larger than the label: made as large as it and put at its corner.
        {{20, 20}, 80, 50, {0, 0, 58, 40}},
        // 6: hundredths, halves to even (4.125 and 4.375 are exact in binary).
        {{6.125, 6.375}, 30, 10, {4.12, 4.38, 30, 10}},
        {{12.3456, 7.0049}, 30, 10, {10.35, 5, 30, 10}},
    };
    const Json label = DropLabel(Json::array(), Fields());
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const Case& c = cases[row];
        // Replaces the size of the new element, as the position depends on it. The row is captured
        // by reference, which is enough because the services are used up within the same pass.
        const ColumnDropServices services {nullptr, {}, [&c](std::string_view kind) {
            Json element = DropTesting::NewElementOf(kind);
            element["widthMM"] = c.width;
            element["heightMM"] = c.height;
            return element;
        }};
        // Without a target the point decides, and the result is a `NewElement` instead of a
        // changed value.
        const DropDecision decision = DropColumn(label, {"Цена", "77", std::nullopt, c.point}, services);
        ASSERT_TRUE(decision.Edit && decision.Edit->NewElement);
        const Json& text = *decision.Edit->NewElement;
        EXPECT_EQ(Json::array({text["xMM"], text["yMM"], text["widthMM"], text["heightMM"]}), c.expected);
    }
}

TEST(FieldDropTest, OnEmptySpaceTheTextShowsTheFieldAndIsNamedAfterIt)
{
    Json label = DropLabel(Json::array(), Fields());
    const DropDecision reused = DropColumn(label, {"Цена", "77", std::nullopt, {10, 10}}, NoTable());
    ASSERT_TRUE(reused.Edit);
    EXPECT_FALSE(reused.Edit->NewField);
    // "new" is the id that the element maker gave, so the added text becomes the selected object.
    EXPECT_EQ(reused.Edit->Selected, "new");
    EXPECT_EQ(reused.Edit->Message, "Добавлен текст из столбца «Цена»" + Undo);

    // The first decision was never applied, so this one starts from the same label, still without
    // objects and with three fields.
    const DropDecision made = DropColumn(label, {"{Вес}", "250", std::nullopt, {10, 10}}, NoTable());
    ASSERT_TRUE(made.Edit);
    made.Edit->Apply(label);
    ASSERT_EQ(label["variables"].size(), 4U);
    EXPECT_EQ(label["variables"][3]["name"], "Вес");
    EXPECT_EQ(label["variables"][3]["sample"], "250");
    // The text and its name use the cleaned field name "Вес", while the message quotes the column
    // as the table has it, braces included.
    const Json& text = label["elements"].back();
    EXPECT_EQ(text["text"], "{Вес}");
    EXPECT_EQ(text["name"], "Вес");
    EXPECT_EQ(made.Edit->Message, "Добавлен текст из столбца «{Вес}»" + Undo);
}

TEST(FieldDropTest, ATargetGoneMeanwhileFailsWithStaleTextAndChangesNothing)
{
    // No fields here, so dropping "Вес" has to add one; that matters for the comparison at the
    // end.
    const Json label = DropLabel(Json::array({Element("text", "Цена: 100")}));
    // The target is already missing when the drop is decided, so `DropColumn` itself throws.
    EXPECT_EQ(TestSupport::CodeOf([&] { DropColumn(label, Onto("Вес", "gone"), NoTable()); }), "STALE_TEXT");

    const DropDecision decision = DropColumn(label, Onto("Вес"), NoTable());
    ASSERT_TRUE(decision.Edit);
    Json changed = label;
    // Here the target disappears between the decision and `Apply`. The edit looks it up again by
    // id, and the object now in its place must not take the value.
    changed["elements"] = Json::array({{{"id", "other"}, {"kind", "text"}, {"name", "x"}, {"text", "x"}}});
    const Json before = changed;
    EXPECT_EQ(TestSupport::CodeOf([&] { decision.Edit->Apply(changed); }), "STALE_TEXT");
    // The edit also carries a new field, so equality shows that the target is looked for before
    // the field is added.
    EXPECT_EQ(changed, before);
}

TEST(FieldDropTest, TheEditMakesTheFieldListWhenTheLabelHasNone)
{
    // A null stands for a label without the key; the other two have a value there that is not a
    // list. In each case the edit must leave a list holding just the new field.
    for (const Json& variables : {Json(), Json("broken"), Json::object()}) {
        SCOPED_TRACE(variables.dump());
        Json label = DropLabel(Json::array({Element("text", "")}));
        if (!variables.is_null()) {
            label["variables"] = variables;
        }
        const DropDecision decision = DropColumn(label, Onto("Вес"), NoTable());
        ASSERT_TRUE(decision.Edit);
        decision.Edit->Apply(label);
        ASSERT_TRUE(label["variables"].is_array());
        ASSERT_EQ(label["variables"].size(), 1U);
        EXPECT_EQ(label["variables"][0]["column"], "Вес");
        EXPECT_EQ(label["elements"][0]["text"], "{Вес}");
    }
}

TEST(FieldDropTest, PayloadsAreColumnsUnlessTheyCarryTheControlPrefix)
{
    using Kinds = Tamsel::DropPayload::Kinds;
    struct Case {
        std::string payload;
        Kinds kind;
        std::string rest;
    };
    // The prefix counts only when complete, with the control character and the colon: "\x01var"
    // stays a column with its first character kept. Just the prefix is cut off, so "new:counter"
    // keeps its own colon, and "\x01honest:" is still marking codes with nothing after it. A real
    // column cannot be lost to a prefix, as names with control characters are refused for fields
    // anyway.
    const Case cases[] = {
        {"\x01honest:04601234567893", Kinds::MarkingCodes, "04601234567893"},
        {"\x01honest:", Kinds::MarkingCodes, ""},
        {"\x01var:3f0c", Kinds::Variable, "3f0c"},
        {"\x01var:new:counter", Kinds::Variable, "new:counter"},
        {"\x01var", Kinds::Column, "\x01var"},
        {"honest:1", Kinds::Column, "honest:1"},
        {"Цена", Kinds::Column, "Цена"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const Tamsel::DropPayload payload = Tamsel::DropPayload::Read(cases[row].payload);
        EXPECT_EQ(payload.Kind, cases[row].kind);
        EXPECT_EQ(payload.Rest, cases[row].rest);
    }
}

}
