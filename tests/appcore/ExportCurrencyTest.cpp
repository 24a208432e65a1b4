// Whether an export still writes what was asked after its save dialog: which barcode exports read
// tables, and each change that stops the export (another load, another barcode, a table changed,
// a watched table's problem changed) against what does not.
#include "appcore/output/ExportCurrency.h"

#include "core/json/Json.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Core::Json;
using Tamsel::ExportCurrency;

// Tests the two questions an export asks: UsesTables, whether a label or one of its barcodes takes
// values from tables, and StillCurrent, whether a state captured earlier still matches the present
// one. This label feeds the first question with a barcode for each source of a value: a column
// binding, a column variable, a marking code, a counter and fixed text. The second question works
// on State values alone, changed one field at a time from a common start.
Json CurrencyLabel()
{
    return {{"variables", Json::array({
                {{"id", "c"}, {"kind", "column"}, {"name", "Цена"}, {"column", "Цена"}},
                {{"id", "m"}, {"kind", "honestSign"}, {"name", "КМ"}},
                {{"id", "n"}, {"kind", "counter"}, {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 0}},
            })},
        {"dataColumnBindings", Json::array({{{"elementID", "bound"}, {"columnName", "Штрихкод"}}})},
        {"elements", Json::array({
            {{"id", "bound"}, {"kind", "ean13"}, {"barcodeValue", "4600000000008"}},
            {{"id", "priced"}, {"kind", "code128"}, {"barcodeValue", "P{Цена}"}},
            {{"id", "marked"}, {"kind", "gs1DataMatrix"}, {"barcodeValue", "{КМ}"}},
            {{"id", "numbered"}, {"kind", "code128"}, {"barcodeValue", "{Номер}"}},
            {{"id", "plain"}, {"kind", "code128"}, {"barcodeValue", "123"}},
        })}};
}

TEST(ExportCurrency, TheWholeLabelReadsTablesAndOneBarcodeOnlyWhenItsValueComesFromThem)
{
    const Json label = CurrencyLabel();
    // No element id means the whole label, which reads tables as soon as one barcode does.
    EXPECT_TRUE(ExportCurrency::UsesTables(label, std::nullopt));
    // "marked" counts as reading tables although its variable names no column, while the counter
    // behind "numbered" does not. An id that matches no element, the empty one included, gives
    // false.
    const std::vector<std::pair<std::string, bool>> cases {
        {"bound", true}, {"priced", true}, {"marked", true}, {"numbered", false}, {"plain", false}, {"gone", false}, {"", false}};
    for (const auto& [id, uses] : cases) {
        EXPECT_EQ(ExportCurrency::UsesTables(label, id), uses) << id;
    }
}

TEST(ExportCurrency, AnyChangeTheExportDependsOnStopsItAndNothingElseDoes)
{
    // Both tables are used, but only t2 has an entry in Problems, which makes it the watched one;
    // its empty text means no problem.
    const ExportCurrency::State then {.Open = true, .Generation = 4, .Selected = "b", .UsesTables = true,
        .SourceIds = {"t1", "t2"}, .Version = "t1:aa|t2:bb", .Problems = {{"t2", ""}}};
    EXPECT_TRUE(ExportCurrency::StillCurrent(then, then));
    struct Row {
        const char* what;
        void (*change)(ExportCurrency::State&);
        bool current;
    };
    // The order of SourceIds matters, so swapping t1 and t2 stops the export. The last row adds a
    // t1 key that the earlier state lacks and must still pass, so comparing the two Problems maps
    // for equality would be wrong.
    const Row rows[] = {
        {"the label closed", [](ExportCurrency::State& s) { s.Open = false; }, false},
        {"another load", [](ExportCurrency::State& s) { s.Generation = 5; }, false},
        {"another barcode", [](ExportCurrency::State& s) { s.Selected = "c"; }, false},
        {"a table changed", [](ExportCurrency::State& s) { s.Version = "t1:aa|t2:cc"; }, false},
        {"another table", [](ExportCurrency::State& s) { s.SourceIds = {"t1"}; }, false},
        {"the same tables in another order", [](ExportCurrency::State& s) { s.SourceIds = {"t2", "t1"}; }, false},
        {"a watched file now missing", [](ExportCurrency::State& s) { s.Problems["t2"] = "Файл не найден: a.csv"; }, false},
        {"a problem of an unwatched table", [](ExportCurrency::State& s) { s.Problems["t1"] = "Ошибка"; }, true},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row keeps one change from leaking into the next.
        ExportCurrency::State now = then;
        row.change(now);
        EXPECT_EQ(ExportCurrency::StillCurrent(then, now), row.current) << row.what;
    }

    const ExportCurrency::State plain {
        .Open = true, .Generation = 4, .Selected = "b", .UsesTables = false, .SourceIds = {}, .Version = "", .Problems = {}};
    ExportCurrency::State bound = plain;
    // Only the flag differs here, so it has to be compared even when both states have no tables
    // and an empty version.
    bound.UsesTables = true;
    EXPECT_TRUE(ExportCurrency::StillCurrent(plain, plain));
    EXPECT_FALSE(ExportCurrency::StillCurrent(plain, bound)) << "the barcode was bound to a table meanwhile";
}

}
