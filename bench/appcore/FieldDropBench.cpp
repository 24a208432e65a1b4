// A column dropped onto the 1,000-element label, the decision alone (the window's edit and panel
// rebuild come on top, 50 ms in all): onto a text (goal 1 ms), and onto an EAN-13 whose 2,000
// table rows all fail the encoder (the worst case, goal 40 ms).
// Run: build/bin/bench_appcore --benchmark_filter=FieldDrop
#include "support/ThousandElementLabel.h"

#include "appcore/fields/ColumnBarcodeCheck.h"
#include "appcore/fields/FieldDrop.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::TableData;

std::string FirstOfKind(const Json& document, const std::string& kind)
{
    for (const Json& element : document.at("elements")) {
        if (element.at("kind") == kind) {
            return Orvane::Core::ValueRules::S(element, "id");
        }
    }
    throw std::logic_error("no element of kind " + kind);
}

// Twelve digits and one that is not their EAN check digit.
std::string WrongCheckDigit(const std::string& twelve)
{
    int sum = 0;
    for (std::size_t i = 0; i < twelve.size(); ++i) {
        sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    const int check = (10 - sum % 10) % 10;
    return twelve + std::to_string((check + 1) % 10);
}

// 2,000 rows of 13 digits with a wrong check digit: each one reaches the barcode library.
TableData BadBarcodes()
{
    TableData::Fields fields;
    fields.Columns = std::make_shared<const TableData::Names>(TableData::Names {"Артикул", "Штрихкод"});
    auto rows = std::make_shared<std::vector<TableData::Row>>();
    auto sourceRows = std::make_shared<TableData::Numbers>();
    for (int r = 0; r < 2000; ++r) {
        rows->push_back({"A-" + std::to_string(r), WrongCheckDigit("460" + std::to_string(100000000 + r))});
        sourceRows->push_back(r + 2);
    }
    fields.Rows = rows;
    fields.SourceRows = sourceRows;
    return TableData(std::move(fields));
}

Json NewText(std::string_view kind)
{
    return {{"id", "new"}, {"kind", kind}, {"name", "Текст"}, {"text", ""}, {"xMM", 0}, {"yMM", 0}, {"widthMM", 30},
        {"heightMM", 10}};
}

void BM_FieldDropOntoText(benchmark::State& state)
{
    const Json document = TestSupport::ThousandElementLabel();
    const Tamsel::ColumnDrop drop {"Артикул", "A-1", FirstOfKind(document, "text"), {10, 10}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::DropColumn(document, drop, {nullptr, {}, NewText}));
    }
}
BENCHMARK(BM_FieldDropOntoText)->Unit(benchmark::kMicrosecond);

void BM_FieldDropOntoBarcodeAllRowsFail(benchmark::State& state)
{
    const Json document = TestSupport::ThousandElementLabel();
    const TableData table = BadBarcodes();
    const Tamsel::ColumnDrop drop {"Штрихкод", "4601000000000", FirstOfKind(document, "ean13"), {10, 10}};
    const Tamsel::ColumnDropServices services {&table, Tamsel::ColumnBarcodeCheck::ShownEncoding(), NewText};
    for (auto _ : state) {
        const Tamsel::DropDecision decision = Tamsel::DropColumn(document, drop, services);
        if (!decision.Refusal) {
            state.SkipWithError("a wrong check digit encoded");
            break;
        }
    }
}
BENCHMARK(BM_FieldDropOntoBarcodeAllRowsFail)->Unit(benchmark::kMillisecond);

}
