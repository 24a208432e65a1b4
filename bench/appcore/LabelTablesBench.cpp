// A label's table at every row switch: ReadTable on a cache hit (goal 10 µs, the same table),
// RowValues of a 50-column row (goal 5 µs) and the 1,000-element label with 20 column fields filled
// with the next row (goal 2 ms); the label filled afresh, as for the first row shown, beside it.
// Run: build/bin/bench_appcore --benchmark_filter=LabelTables
#include "appcore/datapanel/LabelTables.h"
#include "appcore/datapanel/RowDocuments.h"

#include "support/ThousandElementLabel.h"

#include "core/json/ValueRules.h"
#include "core/text/GuidText.h"
#include "data/library/DataLibrary.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::LabelTables;
using Tamsel::TableData;

// Times what showing another row of a table costs: fetching the table, reading a row's values and
// filling the label's fields. WideTable makes the tables and CrowdedLabelWithFields the labels,
// and they are tied only by column names, so both must spell them alike. Everything is prepared
// before the timed loops. The two filling benchmarks first make sure that a row really changes the
// label, taking the same pointer back as a sign that nothing was filled.
constexpr int LabelTablesColumns = 50;
constexpr int LabelTablesFields = 20;

TableData WideTable(int rows)
{
    auto names = std::make_shared<TableData::Names>();
    for (int c = 0; c < LabelTablesColumns; ++c) {
        names->push_back("Столбец " + std::to_string(c));
    }
    auto cells = std::make_shared<std::vector<TableData::Row>>();
    auto sourceRows = std::make_shared<TableData::Numbers>();
    for (int r = 0; r < rows; ++r) {
        // The reference stays good while the row is filled, because cells grows again only in the
        // next turn.
        TableData::Row& row = cells->emplace_back();
        for (int c = 0; c < LabelTablesColumns; ++c) {
            row.push_back("значение " + std::to_string(r) + "-" + std::to_string(c));
        }
        // One number per row, in step with cells. Row 0 gets 2, as in a file whose first line
        // holds the column names.
        sourceRows->push_back(r + 2);
    }
    TableData::Fields fields;
    fields.Columns = names;
    fields.Rows = cells;
    fields.SourceRows = sourceRows;
    fields.Import = Tamsel::TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon"};
    return TableData(std::move(fields));
}

// Answers both record interfaces with nothing for whatever key is asked, so one object can be
// passed to LabelTables twice.
class NothingHidden : public Tamsel::LabelSourceRecords, public Tamsel::HiddenColumnRecords {
public:
    std::optional<Tamsel::ZiverChoice> ZiverSources(const std::string&) override { return std::nullopt; }
    std::vector<std::string> HiddenColumns(const std::string&) override { return {}; }
};

// A profile under /dev/shm for this run, left to the system's cleaning of that folder.
std::string LabelTablesProfile()
{
    const std::string home = (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                                          : std::filesystem::temp_directory_path().string())
        + "/zq-bench-label-tables-" + Orvane::Core::GuidText::NewCompact();
    // Set before Paths::At is asked, so that a path drawn from this variable falls in the new
    // home. The 1 replaces a value already there, and the change lasts for the rest of the
    // process.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string profile = Tamsel::Paths::At("runtime/bench-profiles/" + Orvane::Core::GuidText::NewCompact());
    Orvane::Platform::FolderCreation::CreateMissingChain(profile);
    return profile;
}

void LabelTablesReadTableCacheHit(benchmark::State& state)
{
    Tamsel::DataLibrary library(LabelTablesProfile());
    NothingHidden records;
    LabelTables tables(library, records, records, {});
    const Json entry = library.Put(WideTable(1'000), "/tmp/wide.csv", "Таблица");
    // This first read happens outside the timing and leaves the table for the later ones to find.
    // It throws if no table comes back.
    const TableData first = tables.ReadTable(entry).value();
    for (auto _ : state) {
        const std::optional<TableData> again = tables.ReadTable(entry);
        // The comparison is inside the loop, so its cost is part of the measured time.
        if (!again || !(*again == first)) {
            state.SkipWithError("the cached table was not returned");
            break;
        }
        benchmark::DoNotOptimize(again);
    }
    std::filesystem::remove_all(library.Folder());
}
BENCHMARK(LabelTablesReadTableCacheHit)->Unit(benchmark::kMicrosecond);

void LabelTablesRowValues50(benchmark::State& state)
{
    const TableData table = WideTable(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LabelTables::RowValues(table, 3));
    }
}
BENCHMARK(LabelTablesRowValues50)->Unit(benchmark::kMicrosecond);

// 20 of its texts each showing one column field.
LabelTables::DocumentPtr CrowdedLabelWithFields()
{
    Json document = TestSupport::ThousandElementLabel();
    Json variables = Json::array();
    int placed = 0;
    for (Json& element : document["elements"]) {
        // Stops after 20 fields; a label with fewer texts would simply get fewer.
        if (placed == LabelTablesFields) {
            break;
        }
        if (Orvane::Core::ValueRules::S(element, "kind") != "text") {
            continue;
        }
        const std::string name = "Поле" + std::to_string(placed);
        element["text"] = "{" + name + "}";
        // Field n shows column 2n, so the 20 fields use columns 0, 2 and on to 38 of the 50.
        // Beyond 25 fields the name would match no column: field 25 would ask for column 50.
        variables.push_back({{"id", Orvane::Core::GuidText::New()}, {"name", name}, {"kind", "column"},
            {"column", "Столбец " + std::to_string(placed * 2)}, {"sample", ""}});
        ++placed;
    }
    document["variables"] = std::move(variables);
    return std::make_shared<const Json>(std::move(document));
}

void LabelTablesWithRow1000Elements(benchmark::State& state)
{
    const LabelTables::DocumentPtr label = CrowdedLabelWithFields();
    const TableData table = WideTable(10);
    if (LabelTables::WithRow(label, table, 4) == label) {
        state.SkipWithError("no field was filled");
        return;
    }
    for (auto _ : state) {
        // Starts from the unfilled label every time, with nothing kept between calls.
        benchmark::DoNotOptimize(LabelTables::WithRow(label, table, 4));
    }
}
BENCHMARK(LabelTablesWithRow1000Elements)->Unit(benchmark::kMillisecond);

// One row after another, as the row steppers show them: the last row's document let go each time.
void LabelTablesNextRow1000Elements(benchmark::State& state)
{
    const LabelTables::DocumentPtr label = CrowdedLabelWithFields();
    const TableData table = WideTable(10);
    // Kept across iterations, unlike the static call above, so each filling can build on the one
    // before.
    Tamsel::RowDocuments documents;
    std::int32_t row = 0;
    if (documents.WithRow(label, table, row) == label) {
        state.SkipWithError("no field was filled");
        return;
    }
    for (auto _ : state) {
        // Row 0 was shown before the loop, so the timing starts with row 1 and wraps from 9 to 0.
        // No row is asked for twice running, and the 10 must match the table's row count.
        row = (row + 1) % 10;
        benchmark::DoNotOptimize(documents.WithRow(label, table, row));
    }
}
BENCHMARK(LabelTablesNextRow1000Elements)->Unit(benchmark::kMillisecond);

}
