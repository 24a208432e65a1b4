// A column tried on a barcode: rows in order until one encodes, at most the first 2000, the first
// failing row named with its reason, short rows as empty values, and only the encoder's value
// refusals taken as "does not encode".
#include "appcore/fields/ColumnBarcodeCheck.h"

#include "core/json/Json.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ColumnBarcodeCheckTesting {

using Orvane::Core::Json;
using Tamsel::ColumnBarcodeCheck;
using Tamsel::TableData;

// Builds a table in which the three parts have matching lengths: one source number per row, the
// given column names, and the rows themselves. Rows may be shorter than the column list; nothing
// here pads them, which the short-row case relies on.
TableData Table(std::vector<std::string> columns, std::vector<TableData::Row> rows)
{
    TableData::Fields fields;
    // The row count has to be read before `rows` is moved from below.
    fields.SourceRows = std::make_shared<const TableData::Numbers>(rows.size(), 7);
    fields.Columns = std::make_shared<const TableData::Names>(std::move(columns));
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows));
    return TableData(std::move(fields));
}

// Digits encode; anything else fails as the barcode rules fail on a bad value.
void DigitsOnly(const Json& barcode)
{
    // `at` throws when the key is missing, so a check that handed over a barcode without a value
    // would not pass for one that encodes.
    const std::string value = barcode.at("barcodeValue").get<std::string>();
    // The empty value needs its own test: `find_first_not_of` finds nothing in an empty string, so
    // it would otherwise pass as all digits.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
        // This text reappears in `FirstFailure` after the row number, so the value in it shows
        // which row was kept.
        throw Tamsel::InvalidDataError("не цифры «" + value + "»");
    }
}

// The token is not what the encoders below receive: they see the cell in place of the whole value.
// That holds even for a table whose column is "A", which the token does not name.
const Json Ean = {{"id", "b"}, {"kind", "ean13"}, {"name", "ШК"}, {"barcodeValue", "{Артикул}"}};

std::vector<TableData::Row> Column(std::size_t count, const std::string& cell)
{
    return std::vector<TableData::Row>(count, TableData::Row {cell});
}

TEST(ColumnBarcodeCheckTest, RowsAreTriedInOrderUntilOneEncodes)
{
    struct Case {
        const char* name;
        std::vector<TableData::Row> rows;
        std::optional<std::string> cell;
        std::optional<std::string> failure;
    };
    // 1999 failing rows put the good one at row 2000, the last that is tried; `tooLate` has one
    // failing row more, so its good value is at row 2001.
    std::vector<TableData::Row> lateGood = Column(1999, "x");
    lateGood.push_back({"123"});
    std::vector<TableData::Row> tooLate = Column(2000, "x");
    tooLate.push_back({"123"});
    // A success does not clear an earlier failure: "a", "b", "5" gives the cell "5" together with
    // the reason for "a", not for "b". No rows leave both results unset, which differs from a row
    // that failed.
    const std::vector<Case> cases {
        {"the first row encodes", {{"1"}, {"x"}}, "1", std::nullopt},
        {"the first failure is kept", {{"a"}, {"b"}, {"5"}}, "5", "строка 1: не цифры «a»"},
        {"row 2000 is still tried", lateGood, "123", "строка 1: не цифры «x»"},
        {"row 2001 is not", tooLate, std::nullopt, "строка 1: не цифры «x»"},
        {"no rows", {}, std::nullopt, std::nullopt},
        {"a short row is an empty value", {{}}, std::nullopt, "строка 1: не цифры «»"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto outcome = ColumnBarcodeCheck::Test(Ean, Table({"Артикул"}, row.rows), "Артикул", DigitsOnly);
        EXPECT_EQ(outcome.EncodingCell, row.cell);
        EXPECT_EQ(outcome.FirstFailure, row.failure);
    }
}

TEST(ColumnBarcodeCheckTest, TheColumnIsFoundByItsExactName)
{
    // The wanted column is second, and "x" in the first would be refused, so reading the wrong
    // cell cannot give "42".
    const TableData table = Table({"Имя", "Артикул"}, {{"x", "42"}});
    EXPECT_EQ(ColumnBarcodeCheck::Test(Ean, table, "Артикул", DigitsOnly).EncodingCell, "42");
    // The name differs in the case of its first letter. A missing column leaves both results unset
    // instead of throwing.
    const auto absent = ColumnBarcodeCheck::Test(Ean, table, "артикул", DigitsOnly);
    EXPECT_FALSE(absent.EncodingCell);
    EXPECT_FALSE(absent.FirstFailure);
}

TEST(ColumnBarcodeCheckTest, OnlyValueRefusalsCountAsNotEncoding)
{
    const TableData table = Table({"A"}, {{"1"}, {"2"}});
    // Captured by reference, so the count carries on from row to row: call 1 is row 1 and fails
    // with one exception type, call 2 is row 2 and fails with the other.
    int calls = 0;
    const auto refusing = [&calls](const Json& barcode) {
        if (++calls == 1) {
            throw std::invalid_argument("bad");
        }
        // If row 2 did not arrive as "2", this encoder would return normally and the check for an
        // unset `EncodingCell` would fail.
        if (barcode.at("barcodeValue") == "2") {
            throw Tamsel::TamselError("ENCODE_FAILED", "Неверная контрольная цифра");
        }
    };
    const auto outcome = ColumnBarcodeCheck::Test(Ean, table, "A", refusing);
    EXPECT_FALSE(outcome.EncodingCell);
    EXPECT_EQ(outcome.FirstFailure, "строка 1: bad");
    // `std::logic_error` is the base class of `std::invalid_argument`, so a handler widened to the
    // base would swallow this one and report a programming error as a bad value.
    const auto broken = [](const Json&) { throw std::logic_error("программная ошибка"); };
    EXPECT_THROW(ColumnBarcodeCheck::Test(Ean, table, "A", broken), std::logic_error);
}

TEST(ColumnBarcodeCheckTest, TheRefusalNamesColumnKindAndFailure)
{
    // The reason goes in brackets before the full stop; without a reason the brackets go too.
    EXPECT_EQ(ColumnBarcodeCheck::RefusalText("Артикул", "EAN-13", {std::nullopt, "строка 3: нет"}),
        "Столбец «Артикул» не подходит для «EAN-13» (строка 3: нет).");
    EXPECT_EQ(ColumnBarcodeCheck::RefusalText("Артикул", "EAN-13", {}), "Столбец «Артикул» не подходит для «EAN-13».");
}

// The program's encoding: letters fail an EAN-13 with the barcode rules' reason, 13 digits pass.
TEST(ColumnBarcodeCheckTest, TheShownEncodingUsesTheBarcodeRules)
{
    const Orvane::Core::ScopedServices services;
    // Unlike `Ean`, this barcode has a position and size, as it goes through the program's own
    // encoding.
    Json ean = {{"id", "b"}, {"kind", "ean13"}, {"name", "ШК"}, {"barcodeValue", ""}, {"xMM", 0}, {"yMM", 0},
        {"widthMM", 40}, {"heightMM", 20}};
    // The second value has a matching EAN-13 check digit: 4 + 3 × 6 = 22, and the final 8 brings
    // it to 30.
    const auto outcome = ColumnBarcodeCheck::Test(
        ean, Table({"Артикул"}, {{"abc"}, {"4600000000008"}}), "Артикул", ColumnBarcodeCheck::ShownEncoding());
    EXPECT_EQ(outcome.EncodingCell, "4600000000008");
    EXPECT_EQ(outcome.FirstFailure, "строка 1: Допустимы только цифры");
}

}
