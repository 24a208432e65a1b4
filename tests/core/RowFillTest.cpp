// A label document filled from a data row: its column fields and the elements bound to columns.
#include "core/document/RowFill.h"

#include "core/fields/FieldTokens.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Core::RowFill;
using RowFillHeaders = std::vector<std::string>;
using RowFillCells = std::vector<std::string>;

// The stored label whose text "Название" and EAN-13 "EAN" are bound to the columns of those names.
constexpr std::size_t RowFillTextElement = 1;
constexpr std::size_t RowFillEanElement = 6;

RowFill::DocumentPtr RowFillLabel()
{
    return std::make_shared<const Json>(Orvane::Core::StrictJson::ParseDocument(
        TestSupport::ReadFile(ZQ_TEST_DATA_DIR "/documents/valid-label.json")));
}

// The label with a column field "Артикул" of the column "SKU", used in its QR code's value.
RowFill::DocumentPtr RowFillLabelWithField()
{
    Json document = *RowFillLabel();
    document["variables"] = Json::array({{{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Артикул"},
        {"kind", "column"}, {"column", "SKU"}, {"sample", "A-1"}}});
    document["elements"][2]["barcodeValue"] = "https://example.org/{Артикул}";
    return std::make_shared<const Json>(std::move(document));
}

std::string RowFillSlot(const Json& document, std::size_t element, const char* slot)
{
    return document["elements"][element][slot].get<std::string>();
}

}

TEST(RowFill, EachBoundElementShowsItsRowsCellInPlaceOfItsSample)
{
    const RowFill::DocumentPtr label = RowFillLabel();
    const RowFillHeaders headers {"EAN", "Название"};
    const struct {
        RowFillCells row;
        std::string text, ean;
    } rows[] = {
        {{"4607004650642", "Кефир"}, "Кефир", "4607004650642"},
        {{"4601234567893", "Сыр"}, "Сыр", "4601234567893"},
        // Past a short row a bound element is empty, never its sample.
        {{"4820000000017"}, "", "4820000000017"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ean);
        const RowFill::DocumentPtr filled = RowFill::Fill(label, headers, row.row);
        EXPECT_EQ(RowFillSlot(*filled, RowFillTextElement, "text"), row.text);
        EXPECT_EQ(RowFillSlot(*filled, RowFillEanElement, "barcodeValue"), row.ean);
    }
    // The document read stays as it was.
    EXPECT_EQ(RowFillSlot(*label, RowFillEanElement, "barcodeValue"), "4600000000008");
}

TEST(RowFill, BracesOfACellNeverFormATokenOfTheLabel)
{
    const RowFill::DocumentPtr filled
        = RowFill::Fill(RowFillLabel(), RowFillHeaders {"Название", "EAN"}, RowFillCells {"{Дата}", "1"});
    EXPECT_EQ(RowFillSlot(*filled, RowFillTextElement, "text"), Orvane::Core::FieldTokens::Seal("{Дата}"));
}

TEST(RowFill, ColumnFieldsAndBindingsAreFilledTogether)
{
    const RowFill::DocumentPtr filled = RowFill::Fill(RowFillLabelWithField(), RowFillHeaders {"SKU", "Название", "EAN"},
        RowFillCells {"B-7", "Чай", "4607004650642"});
    EXPECT_EQ(RowFillSlot(*filled, 2, "barcodeValue"), "https://example.org/B-7");
    EXPECT_EQ(RowFillSlot(*filled, RowFillTextElement, "text"), "Чай");
    EXPECT_EQ(RowFillSlot(*filled, RowFillEanElement, "barcodeValue"), "4607004650642");
    EXPECT_FALSE(filled->contains("variables"));
}

TEST(RowFill, WhatTheTableCannotFillIsNamedAndRefused)
{
    const struct {
        RowFill::DocumentPtr document;
        RowFillHeaders headers;
        std::string unfilled;
    } cases[] = {
        {RowFillLabel(), {"Название"}, "Нет столбца «EAN» для объекта «EAN-13»."},
        // Column names compare exactly.
        {RowFillLabel(), {"название", "EAN"}, "Нет столбца «Название» для объекта «Название»."},
        // A field the table lacks is named before any binding.
        {RowFillLabelWithField(), {}, "Нет столбца «SKU»."},
        {RowFillLabelWithField(), {"SKU", "Название", "EAN"}, ""},
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.unfilled);
        EXPECT_EQ(RowFill::Unfilled(*check.document, check.headers).value_or(""), check.unfilled);
        EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>(
                      [&] { RowFill::Fill(check.document, check.headers, RowFillCells {"x", "y", "z"}); }),
            check.unfilled);
    }
}

TEST(RowFill, ALabelWithoutFieldsOrBindingsIsHandedBackAsItIs)
{
    Json plain = *RowFillLabel();
    plain.erase("dataColumnBindings");
    const auto document = std::make_shared<const Json>(std::move(plain));
    EXPECT_EQ(RowFill::Fill(document, RowFillHeaders {}, RowFillCells {}), document);
}
