// One row of a batch: the quantity rule, a row's quantity by mode, and the template filled from a row.
#include "data/batch/BatchProfileRules.h"
#include "data/batch/BatchRules.h"

#include "BatchFixtures.h"

#include "core/fields/FieldTokens.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using BatchFixtures::Calls;
using BatchFixtures::ColumnField;
using BatchFixtures::Element;
using BatchFixtures::Json;
using Orvane::BatchPrint::BatchProfileRules;
using Orvane::BatchPrint::BatchRequest;
using Orvane::BatchPrint::BatchRules;
using Orvane::BatchPrint::MappingEntry;
using Tamsel::InvalidDataError;
using TestSupport::MessageOf;

namespace {

// Checks how one table row becomes a number of copies and a finished document, and the exact
// wording of each refusal. Tests of BatchRules start from RulesRequest, a valid request over
// RulesLabel, and change what the case is about. Its index 0 is source row 2 with plain data;
// index 1 is source row 3 with braces and an empty quantity cell. Messages are compared whole, so
// the texts shared by several cases are kept here, and a row prefix is put before QuantityRule
// where one is expected.
const std::string QuantityRule = "Количество должно быть целым числом 1–999999";
const std::string StaleMapping
    = "Шаблон больше не содержит связанный объект. Удалите устаревшее соответствие перед подготовкой.";

// A label with a column field "Товар" in its title text, a barcode and a price text to map, and a
// caption that keeps its own text.
Json RulesLabel()
{
    // The tests address elements by position: 0 title, 1 barcode, 2 price, 3 frame, 4 caption.
    // Inserting one in the middle shifts their indexes.
    return BatchFixtures::Template(
        {
            Element("text", "Заголовок", "Товар: {Товар}"),
            Element("ean13", "Штрихкод", "4600000000003"),
            Element("text", "Цена", "0 ₽"),
            Element("rectangle", "Рамка"),
            Element("text", "Подпись", "Сделано в России"),
        },
        {ColumnField("Товар", "Наименование")});
}

BatchRequest RulesRequest()
{
    // The second row holds the awkward cells: a name with a pair of braces, a barcode wholly
    // inside braces, a lone closing brace as price and an empty quantity.
    BatchRequest request = BatchFixtures::Request(RulesLabel(),
        BatchFixtures::Table({"Наименование", "EAN", "Цена", "Кол-во"},
            {{"Молоко", "4607001234567", "89,90 ₽", "3"}, {"Сыр {твёрдый}", "{4601234567893}", "}", ""}}));
    // Two elements have no entry and need none: the title, because its text contains a field, and
    // the frame, because it has no slot to fill. The caption has neither excuse, so it must say
    // "skip".
    request.Mapping = {{"Штрихкод", {.State = "EAN", .Column = "EAN"}}, {"Цена", {.State = "Цена", .Column = "Цена"}},
        {"Подпись", {.State = "skip", .Column = std::nullopt}}};
    return request;
}

std::string Slot(const Json& document, std::size_t element, const char* slot)
{
    return document["elements"][element][slot].get<std::string>();
}

std::string GenerateFailure(const BatchRequest& request, std::int32_t row = 0)
{
    Calls calls;
    // The document is thrown away; only an InvalidDataError and its text matter here.
    return MessageOf<InvalidDataError>([&] { BatchRules::Generate(request, row, BatchFixtures::Recording(calls)); });
}

}

TEST(BatchProfileRules, QuantityTakesPlainDigitsFromOneTo999999)
{
    // The value is limited, not the number of digits: "0000000000999999" passes, while
    // "99999999999", too big for 32 bits, is refused like any other number above the range.
    // allowEmpty changes the empty text alone, which then gives 0; a written "0" is refused either
    // way.
    const struct {
        std::string text;
        bool allowEmpty;
        std::optional<std::int32_t> quantity;
    } cases[] = {
        {"0", false, std::nullopt},
        {"5.0", false, std::nullopt},
        {"+5", false, std::nullopt},
        {"-5", false, std::nullopt},
        {"1 000", false, std::nullopt},
        {" 5", false, std::nullopt},
        {"5 ", false, std::nullopt},
        {"1000000", false, std::nullopt},
        {"99999999999", false, std::nullopt},
        {"", false, std::nullopt},
        {"\xD9\xA5", false, std::nullopt}, // Arabic-Indic five: a digit, not an ASCII one
        {"007", false, 7},
        {"1", false, 1},
        {"999999", false, 999999},
        {"0000000000999999", false, 999999},
        {"", true, 0},
        {"0", true, std::nullopt},
        {"12", true, 12},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("«" + row.text + "» allowEmpty " + std::to_string(row.allowEmpty));
        if (row.quantity) {
            EXPECT_EQ(BatchProfileRules::Quantity(row.text, row.allowEmpty), *row.quantity);
        } else {
            EXPECT_EQ(MessageOf<InvalidDataError>([&] { BatchProfileRules::Quantity(row.text, row.allowEmpty); }),
                QuantityRule);
        }
    }
}

TEST(BatchRules, QuantityFollowsTheModeAndNamesTheSourceRowWhenItFails)
{
    // An absent optional means that the row has no entry, which differs from an empty one. Row
    // mode without an entry gives 1 and ignores the fixed text, column mode without an entry
    // fails, and a mode that is neither, such as «все» or an empty one, reads the fixed text. The
    // outcome is either the number as text or the whole failure message.
    const struct {
        const char* name;
        std::string mode;
        std::optional<std::string> rowText, columnText;
        std::string fixed;
        std::string outcome;
    } cases[] = {
        {"row mode without an entry", "row", std::nullopt, "9", "9", "1"},
        {"row mode with an entry", "row", "4", "9", "9", "4"},
        {"row mode with a bad entry", "row", "4 шт", std::nullopt, "", "Строка 3, количество: " + QuantityRule},
        {"column mode with an entry", "column", "9", "007", "9", "7"},
        {"column mode without an entry", "column", "9", std::nullopt, "9",
            "Строка 3, столбец «Кол-во», количество: " + QuantityRule},
        {"column mode with an empty entry", "column", std::nullopt, "", "9",
            "Строка 3, столбец «Кол-во», количество: " + QuantityRule},
        {"another mode takes the fixed text", "все", "4", "5", "2", "2"},
        {"a bad fixed text", "", "4", "5", "1000000", "Строка 3, количество: " + QuantityRule},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        BatchRequest request = RulesRequest();
        request.QuantityMode = row.mode;
        request.QuantityColumn = "Кол-во";
        request.FixedQuantity = row.fixed;
        if (row.rowText) {
            request.RowQuantities[1] = *row.rowText;
        }
        if (row.columnText) {
            request.ColumnQuantities[1] = *row.columnText;
        }
        // Another row's entries are not this row's.
        request.RowQuantities[0] = "0";
        request.ColumnQuantities[0] = "0";
        std::string outcome;
        try {
            // Index 1 is source row 3, the number the expected messages carry.
            outcome = std::to_string(BatchRules::Quantity(request, 1));
        } catch (const InvalidDataError& failure) {
            outcome = failure.what();
        }
        EXPECT_EQ(outcome, row.outcome);
    }
    BatchRequest withoutTable = RulesRequest();
    withoutTable.Table.reset();
    // Quantity has its own wording for a missing table; Generate says «Выберите шаблон и таблицу»
    // instead.
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { BatchRules::Quantity(withoutTable, 0); }), "Выберите набор данных");
}

TEST(BatchRules, GenerateFillsTheRowIntoACopyOfTheTemplate)
{
    const BatchRequest request = RulesRequest();
    // A copy taken before the call, to compare with the request's template afterwards.
    const Json template_ = *request.Template;
    Calls calls;
    const Json document = BatchRules::Generate(request, 0, BatchFixtures::Recording(calls));

    // The column field is frozen to the row and gone; the caption keeps its text ("skip").
    EXPECT_EQ(Slot(document, 0, "text"), "Товар: Молоко");
    // The whole key goes, not just its entries.
    EXPECT_FALSE(document.contains("variables"));
    EXPECT_EQ(Slot(document, 1, "barcodeValue"), "4607001234567");
    EXPECT_EQ(Slot(document, 2, "text"), "89,90 ₽");
    // An element without a slot passes through unchanged.
    EXPECT_EQ(document["elements"][3], template_["elements"][3]);
    EXPECT_EQ(Slot(document, 4, "text"), "Сделано в России");
    EXPECT_EQ(document["id"], "id-1");
    EXPECT_EQ(document["modifiedAt"], "2026-01-02T03:04:05Z");
    // The title is the request's name and the source row number: index 0 gives 2.
    EXPECT_EQ(document["title"], "Товары — 2");
    // The barcode is encoded holding its cell; the finished document is what is checked.
    EXPECT_EQ(calls.log, (std::vector<std::string> {"encode:4607001234567", "validate:Товары — 2"}));
    // All rows of a batch are filled from the same shared template, so one row must leave it
    // untouched for the next.
    EXPECT_EQ(*request.Template, template_);
}

TEST(BatchRules, BracesOfDataAreSealedAfterTheBarcodeSawThem)
{
    const BatchRequest request = RulesRequest();
    Calls calls;
    const Json document = BatchRules::Generate(request, 1, BatchFixtures::Recording(calls));
    using Orvane::Core::FieldTokens;
    const std::string open(FieldTokens::OpenMarker);
    const std::string close(FieldTokens::CloseMarker);
    // A column field's cell is sealed by the field's own freezing.
    EXPECT_EQ(Slot(document, 0, "text"), "Товар: Сыр " + open + "твёрдый" + close);
    // The encoder gets the cell with its own braces; the markers replace them only in the stored
    // value checked next. Sealing first would put the markers into the encoded barcode.
    EXPECT_EQ(calls.log.front(), "encode:{4601234567893}");
    EXPECT_EQ(Slot(document, 1, "barcodeValue"), open + "4601234567893" + close);
    // Without an opening brace a closing one stays as it is.
    EXPECT_EQ(Slot(document, 2, "text"), "}");
    EXPECT_EQ(document["title"], "Товары — 3");
}

TEST(BatchRules, GenerateRefusesMappingsTheTemplateOrTableCannotMeet)
{
    // An entry can fail in both directions. A key must name an element that can be filled, even
    // when its state is "skip" or "undecided", and such an element without a field in its text
    // needs an entry that decides something: "undecided" counts as none, even with a column given.
    // Column names match by exact case, so «цена» does not find «Цена».
    const struct {
        const char* name;
        void (*change)(BatchRequest&);
        std::string message;
    } cases[] = {
        {"a stale key, even one to skip",
            [](BatchRequest& r) { r.Mapping["Удалённый"] = {.State = "skip", .Column = std::nullopt}; }, StaleMapping},
        {"a key naming an element that cannot be filled",
            [](BatchRequest& r) { r.Mapping["Рамка"] = {.State = "undecided", .Column = std::nullopt}; },
            StaleMapping},
        {"an element neither mapped nor templated", [](BatchRequest& r) { r.Mapping.erase("Цена"); },
            "Не задано соответствие: Цена"},
        {"an undecided element is not mapped",
            [](BatchRequest& r) { r.Mapping["Цена"] = {.State = "undecided", .Column = "Цена"}; },
            "Не задано соответствие: Цена"},
        {"a bound column the table lacks",
            [](BatchRequest& r) { r.Mapping["Цена"] = {.State = "Цена", .Column = "цена"}; },
            "Столбец отсутствует: цена"},
        {"a bound state without a column",
            [](BatchRequest& r) { r.Mapping["Цена"] = {.State = "Цена", .Column = std::nullopt}; },
            "Столбец отсутствует: "},
        {"a column field whose column the table lacks",
            [](BatchRequest& r) {
                // The template is shared and const, so a copy is edited and then put in its place.
                Json document = *r.Template;
                document["variables"][0]["column"] = "Название";
                r.Template = std::make_shared<const Json>(document);
            },
            "В таблице нет столбца «Название» для поля «Товар»"},
        {"no template", [](BatchRequest& r) { r.Template.reset(); }, "Выберите шаблон и таблицу"},
        {"no table", [](BatchRequest& r) { r.Table.reset(); }, "Выберите шаблон и таблицу"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Built anew for each case, so that one case's change does not carry over into the next.
        BatchRequest request = RulesRequest();
        row.change(request);
        EXPECT_EQ(GenerateFailure(request), row.message);
    }
}

TEST(BatchRules, UnmappedElementsKeepTheirContentOnlyWhenTemplatedOrSkipped)
{
    BatchRequest request = RulesRequest();
    // The templated title has no entry, the caption is skipped: both keep their content.
    request.Mapping.erase("Заголовок");
    Calls calls;
    const Json document = BatchRules::Generate(request, 0, BatchFixtures::Recording(calls));
    EXPECT_EQ(Slot(document, 0, "text"), "Товар: Молоко");
    EXPECT_EQ(Slot(document, 4, "text"), "Сделано в России");

    // Without "skip" the caption's fixed text is no longer enough: it holds no field, so the row
    // is refused.
    request.Mapping.erase("Подпись");
    EXPECT_EQ(GenerateFailure(request), "Не задано соответствие: Подпись");
    // A templated element may still be mapped: then it shows the cell.
    request = RulesRequest();
    // The cell replaces the whole text, including the words around the field: «Товар: » is gone
    // from the result.
    request.Mapping["Заголовок"] = {.State = "EAN", .Column = "EAN"};
    EXPECT_EQ(Slot(BatchRules::Generate(request, 0, BatchFixtures::Recording(calls)), 0, "text"), "4607001234567");
}

TEST(BatchRules, AnEmptyCellIsStoredAsTheEmptyText)
{
    // Cells of a table are texts ("" for an empty one), so the slot gets "" rather than null.
    BatchRequest request = RulesRequest();
    // The price is bound to the quantity column because that cell is empty in row 1.
    request.Mapping["Цена"] = {.State = "Кол-во", .Column = "Кол-во"};
    Calls calls;
    const Json document = BatchRules::Generate(request, 1, BatchFixtures::Recording(calls));
    EXPECT_EQ(document["elements"][2]["text"], "");
}
