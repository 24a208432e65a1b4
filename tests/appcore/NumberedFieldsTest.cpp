// The fields that take their value only as the label leaves the program, found so that such a
// label is refused rather than printed or exported with its samples.
#include "BarcodePreflightTestSupport.h"

#include "appcore/fileexport/NumberedFields.h"
#include "appcore/fileexport/UnnumberedOutput.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

namespace {

using namespace PreflightTests;
using Tamsel::NumberedFields;

// The identifiers from 20 up keep these fields apart from the elements, numbered 1 and 2. Texts
// refer to a field by its name, so a name changed here must change in the tokens below as well.
Json NumberedCounter() { return {{"id", Guid(20)}, {"name", "Номер"}, {"kind", "counter"}, {"start", 1}, {"step", 1}, {"digits", 4}}; }
Json NumberedMark() { return {{"id", Guid(21)}, {"name", "КМ"}, {"kind", "honestSign"}, {"gtin", "04600000000000"}}; }
Json NumberedColumn() { return {{"id", Guid(22)}, {"name", "Артикул"}, {"kind", "column"}, {"column", "SKU"}, {"sample", "A-1"}}; }
Json NumberedDate() { return {{"id", Guid(23)}, {"name", "Дата"}, {"kind", "printDate"}, {"format", "dd.MM.yyyy"}}; }

// A text (element 1) and a Code 128 (element 2), with the given texts in their slots.
Json TextAndCode128(const std::string& text, const std::string& barcode, Json variables)
{
    Json code = Code128(2, 5, 30);
    // Replaces the value the helper gave the barcode, so that a case can put a field's token
    // there.
    code["barcodeValue"] = barcode;
    return Label({Text(1, "Текст", text, 5, 5, 60, 10), code}, std::move(variables));
}

struct NumberedCase {
    const char* name;
    Json document;
    // Without an element the whole label is searched; with one, only that element counts.
    std::optional<std::string> element;
    // Empty when nothing should be found; the field's name is then not compared.
    std::optional<NumberedFields::Kind> kind;
    std::string field;
};

TEST(NumberedFields, TheFirstFieldThatTakesAValueOnOutputIsNamed)
{
    const std::string counter = Orvane::Core::DocumentFields::Token("Номер");
    const std::string mark = Orvane::Core::DocumentFields::Token("КМ");
    const std::string column = Orvane::Core::DocumentFields::Token("Артикул");
    const std::string date = Orvane::Core::DocumentFields::Token("Дата");
    // The barcode's own value is plain digits and the label defines no fields. Only the binding
    // makes it take a value, and the name reported is the column's, EAN.
    Json bound = TextAndCode128("Молоко", "123456", Json::array());
    bound["dataColumnBindings"] = Json::array({{{"elementID", Guid(2)}, {"columnName", "EAN"}}});
    // The cases for one element show that the search is narrowed before the first field is picked.
    // With a counter in the text and a marking code in the barcode, asking for element 2 gives the
    // marking code, not the counter. Asking for element 9, which the label lacks, finds nothing
    // rather than failing.
    const std::vector<NumberedCase> cases {
        {"a counter in the text", TextAndCode128("№ " + counter, "123456", {NumberedCounter()}), std::nullopt,
            NumberedFields::Kind::Counter, "Номер"},
        {"a marking code in the barcode", TextAndCode128("Молоко", mark, {NumberedMark()}), std::nullopt,
            NumberedFields::Kind::MarkingCode, "КМ"},
        {"a table column", TextAndCode128(column, "123456", {NumberedColumn()}), std::nullopt, NumberedFields::Kind::Column,
            "Артикул"},
        {"a barcode bound to a column", bound, std::nullopt, NumberedFields::Kind::Column, "EAN"},
        // A date is fixed at the print clock: no number to take.
        {"only a date", TextAndCode128(date, "123456", {NumberedDate()}), std::nullopt, std::nullopt, ""},
        // A counter the label defines but no element uses takes no number.
        {"an unused counter", TextAndCode128("Молоко", "123456", {NumberedCounter()}), std::nullopt, std::nullopt, ""},
        {"the barcode alone, the counter in the text", TextAndCode128("№ " + counter, "123456", {NumberedCounter()}), Guid(2),
            std::nullopt, ""},
        {"the barcode alone, its own marking code", TextAndCode128("№ " + counter, mark, {NumberedCounter(), NumberedMark()}), Guid(2),
            NumberedFields::Kind::MarkingCode, "КМ"},
        {"the barcode alone, bound", bound, Guid(2), NumberedFields::Kind::Column, "EAN"},
        {"the text alone beside a bound barcode", bound, Guid(1), std::nullopt, ""},
        {"an element that is not there", TextAndCode128("№ " + counter, "123456", {NumberedCounter()}), Guid(9), std::nullopt,
            ""},
    };
    for (const NumberedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NumberedFields::Field> found = NumberedFields::First(c.document, c.element);
        // Stops on a mismatch, so the expected kind is there whenever a field was found and can be
        // read below.
        ASSERT_EQ(found.has_value(), c.kind.has_value());
        if (found) {
            EXPECT_EQ(found->Of, *c.kind);
            EXPECT_EQ(found->Name, c.field);
        }
    }
}

// The flag chooses the opening words: false speaks of printing, true of export. The rest names the
// field and its kind.
TEST(NumberedFields, TheRefusalNamesTheFieldItsKindAndWhereSuchLabelsGo)
{
    EXPECT_EQ(NumberedFields::Refusal({NumberedFields::Kind::Counter, "Номер"}, false),
        "Печать не начата: поле «Номер» — счётчик. Этикетки со счётчиками, кодами маркировки и данными таблиц "
        "выводятся через окно печати, оно появится в следующей версии.");
    // The 60 are bytes, and a Cyrillic letter takes two in UTF-8. The compared part therefore ends
    // right after «код», and cutting both sides alike keeps them comparable.
    EXPECT_EQ(NumberedFields::Refusal({NumberedFields::Kind::MarkingCode, "КМ"}, true).substr(0, 60),
        std::string("Экспорт не начат: поле «КМ» — код маркировки. Этикетки").substr(0, 60));
    EXPECT_NE(NumberedFields::Refusal({NumberedFields::Kind::Column, "EAN"}, true).find("«EAN» — столбец таблицы"),
        std::string::npos);
}

TEST(UnnumberedOutput, TakesNothingAndRefusesALabelThatNeedsNumbers)
{
    const std::string counter = Orvane::Core::DocumentFields::Token("Номер");
    Tamsel::UnnumberedOutput numbering;
    EXPECT_FALSE(numbering.Any());
    EXPECT_FALSE(numbering.ExportsMarks());
    EXPECT_TRUE(numbering.FinishExport());
    // The label defines a counter but no element uses it, so it passes. What decides is a field's
    // use, not its definition.
    const DocumentPtr plain = Shared(TextAndCode128("Молоко", "123456", {NumberedCounter()}));
    // This compares the pointers, not the contents: an equal copy would fail.
    EXPECT_EQ(numbering.Number(plain), plain) << "nothing to apply: the very same document";
    // The same counter, now placed in the text, is enough for the refusal, which comes as an
    // exception and not as an unchanged document.
    EXPECT_THROW(numbering.Number(Shared(TextAndCode128("№ " + counter, "123456", {NumberedCounter()}))),
        Tamsel::InvalidOperationError);
    // The work has to run exactly once and be over when the call returns, as the count is read
    // straight after it.
    int ran = 0;
    numbering.WithExportLock([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
}

}
