// Batch preparation of a 30-element label whose 5 column fields bring the row's values: 10,000 rows
// (goal: 1 s of the preparation's own time). The callbacks do nothing, so the time is the
// preparation's: freezing the fields, copying and filling the template, sizing each document.
// The 64 MiB cap on the finished documents lets 10,000 labels through only at about 6 KB each, so
// that case gives its elements the frame, the content and the font size alone; the elements with
// every key the editor writes (about 17 KB a label) are prepared as many as the cap allows.
// Run: build/bin/bench_data --benchmark_filter=Batch
#include "core/json/CompactTextSize.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "data/TableData.h"
#include "data/batch/BatchPreparation.h"
#include "support/Files.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::BatchPrint::BatchCallbacks;
using Orvane::BatchPrint::BatchPreparation;
using Orvane::BatchPrint::BatchRequest;
using Orvane::BatchPrint::BatchResult;
using Orvane::Core::Json;

const std::vector<std::string> BatchBenchColumns = {"Наименование", "Артикул", "Штрихкод", "Цена", "Размер"};

// The replay's fixture label grown to 30 elements with every key the editor writes: 8 use the
// column fields (the column's own text, two fields together, a QR code and an EAN-13), 16 texts
// and barcodes keep their own content ("skip", as the print queue maps them) and 6 are frames.
Json BatchBenchLabel(std::map<std::string, Orvane::BatchPrint::MappingEntry, std::less<>>& mapping, bool lean)
{
    Json label = Orvane::Core::StrictJson::ParseDocument(
        TestSupport::ReadFile(ZQ_SOURCE_DIR "/tests/data/data/batch/label.ov"));
    auto named = [&](const std::string& name) {
        for (const Json& element : label["elements"]) {
            if (element["name"] == name) {
                return element;
            }
        }
        throw std::runtime_error("the fixture label has no " + name);
    };
    const Json text = named("Название");
    const Json qr = named("QR-код");
    const Json ean = named("EAN-13");
    const Json frame = named("Рамка");
    label["variables"] = Json::array();
    for (const std::string& column : BatchBenchColumns) {
        label["variables"].push_back({{"id", "field-" + column}, {"name", column}, {"kind", "column"},
            {"column", column}, {"sample", "образец"}});
    }
    Json elements = Json::array();
    auto add = [&](Json element, const std::string& slot, const std::string& value, bool skip) {
        const std::string id = "element-" + std::to_string(elements.size());
        element["id"] = id;
        element["name"] = "Объект " + std::to_string(elements.size());
        if (lean) {
            Json kept;
            for (const char* key : {"id", "kind", "name", "xMM", "yMM", "widthMM", "heightMM", "fontSizePt"}) {
                kept[key] = element[key];
            }
            element = std::move(kept);
        }
        if (!slot.empty()) {
            element[slot] = value;
        }
        if (skip) {
            mapping[id] = {.State = "skip", .Column = std::nullopt};
        }
        elements.push_back(std::move(element));
    };
    for (const std::string& column : BatchBenchColumns) {
        add(text, "text", "{" + column + "}", false);
    }
    add(text, "text", "{Артикул} · {Размер}", false);
    add(qr, "barcodeValue", "https://example.org/{Артикул}", false);
    add(ean, "barcodeValue", "{Штрихкод}", false);
    for (int i = 0; i < 12; ++i) {
        add(text, "text", "Постоянный текст " + std::to_string(i), true);
    }
    for (int i = 0; i < 4; ++i) {
        add(ean, "barcodeValue", "460700123456" + std::to_string(i), true);
    }
    for (int i = 0; i < 6; ++i) {
        add(frame, "", "", false);
    }
    label["elements"] = std::move(elements);
    return label;
}

Tamsel::TableData BatchBenchTable(std::size_t count)
{
    auto rows = std::make_shared<std::vector<Tamsel::TableData::Row>>();
    auto numbers = std::make_shared<Tamsel::TableData::Numbers>();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(100000 + i);
        rows->push_back({"Футболка хлопковая, цвет синий " + n, "A-" + n, "4607" + n + "123", "1 234,50 ₽", "XL"});
        numbers->push_back(static_cast<std::int32_t>(i + 2));
    }
    return Tamsel::TableData({
        .Columns = std::make_shared<const Tamsel::TableData::Names>(BatchBenchColumns),
        .Rows = std::move(rows),
        .SourceRows = std::move(numbers),
    });
}

BatchCallbacks BatchBenchCallbacks()
{
    return {
        .SameContext = [] { return true; },
        .EncodeBarcode = [](Json&) {},
        .ValidateDocument = [](const Json&) {},
        .BarcodeErrors = [](const Json&) { return std::vector<std::string>(); },
        .NextId = [] { return std::string("3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60"); },
        .ModifiedAt = [] { return std::string("2026-01-01T00:00:00Z"); },
        .Progress = [](std::size_t, std::size_t) {},
    };
}

void BatchPrepare(benchmark::State& state, std::size_t count, bool lean)
{
    BatchRequest request;
    request.Template = std::make_shared<const Json>(BatchBenchLabel(request.Mapping, lean));
    request.Table = BatchBenchTable(count);
    request.Name = "Товары";
    request.QuantityMode = "row";
    for (std::size_t i = 0; i < count; ++i) {
        request.Rows.push_back(static_cast<std::int32_t>(i));
        request.RowQuantities[static_cast<std::int32_t>(i)] = "2";
    }
    std::size_t labelBytes = 0;
    for (auto _ : state) {
        BatchPreparation preparation(request, {}, BatchBenchCallbacks());
        std::optional<BatchResult> result;
        while (!(result = preparation.Step())) {
        }
        // Freeing the labels is their user's work, after printing.
        state.PauseTiming();
        labelBytes = Orvane::Core::CompactTextSize(*result->Labels.back().Document);
        benchmark::DoNotOptimize(result->Total);
        result.reset();
        state.ResumeTiming();
    }
    state.counters["labels"] = static_cast<double>(count);
    state.counters["label_KB"] = static_cast<double>(labelBytes) / 1024.0;
    state.counters["us_per_label"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BatchPrepare10000RowsOfLeanElements(benchmark::State& state) { BatchPrepare(state, 10'000, true); }
BENCHMARK(BatchPrepare10000RowsOfLeanElements)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BatchPrepare3500RowsOfEditorElements(benchmark::State& state) { BatchPrepare(state, 3'500, false); }
BENCHMARK(BatchPrepare3500RowsOfEditorElements)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}
