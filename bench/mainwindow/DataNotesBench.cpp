// The data notes. Groups100000: SourceNoteGroups and HonestNoteGroups over 100,000 rows with two
// barcode elements and three texts using columns, as after a table or label change (goal: 80 ms).
// CachedRowStep100000: what a row step adds with the notes shown: both groups found again in the
// cache for the 1,000-element label (goal: well inside the row step's 16 ms). Badges1000: the data
// hints of the 1,000-element label handed to the canvas (goal: 1 ms). FlyoutOpen: the notes window
// with three groups of 250 entries (200 rows each made, the first group open), from the call until
// its first layout and paint are done (goal: 100 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=DataNotes
#include "support/ShownShell.h"
#include "support/TargetReport.h"
#include "support/ThousandElementLabel.h"

#include "appcore/datapanel/DataNoteCache.h"
#include "canvas/PaperCanvas.h"
#include "datapanel/DataPanel.h"
#include "datapanel/problems/DataBadges.h"
#include "datapanel/problems/DataNotesFlyout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using NotesClock = std::chrono::steady_clock;
using Orvane::Core::Json;
using Tamsel::PanelTexts::DataNoteGroup;

double NotesMs(NotesClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// GTIN, barcode, name, article, price: every 50th barcode repeated, every 100th name empty.
Tamsel::TableData NotedGoods(int rows)
{
    auto cells = std::make_shared<std::vector<Tamsel::TableData::Row>>();
    auto numbers = std::make_shared<Tamsel::TableData::Numbers>();
    for (int r = 0; r < rows; ++r) {
        const std::string code = std::to_string(4'600'000'000'000LL + (r % 50 == 0 ? 0 : r));
        cells->push_back({"0" + code, code, r % 100 == 7 ? "" : "Товар " + std::to_string(r), "A-" + std::to_string(r),
            std::to_string(r % 1000) + " ₽"});
        numbers->push_back(r + 2);
    }
    return Tamsel::TableData({.Columns = std::make_shared<const Tamsel::TableData::Names>(
                                  Tamsel::TableData::Names {"GTIN", "Штрихкод", "Название", "Артикул", "Цена"}),
        .Rows = std::move(cells),
        .SourceRows = std::move(numbers)});
}

Json ColumnField(const std::string& name)
{
    return {{"id", "v-" + name}, {"name", name}, {"kind", "column"}, {"column", name}};
}

// The 1,000-element label with two barcodes and three texts using the goods' columns.
Json NotedLabel()
{
    Json label = TestSupport::ThousandElementLabel();
    label["variables"] = Json::array({ColumnField("Штрихкод"), ColumnField("Название"), ColumnField("Артикул"), ColumnField("Цена"),
        {{"id", "v-code"}, {"name", "Код"}, {"kind", "honestSign"}, {"gtin", "04600000000008"}}});
    Json& elements = label["elements"];
    elements[0] = {{"id", "b1"}, {"kind", "ean13"}, {"barcodeValue", "{Штрихкод}"}};
    elements[1] = {{"id", "b2"}, {"kind", "code128"}, {"barcodeValue", "{Артикул}"}};
    elements[2] = {{"id", "t1"}, {"kind", "text"}, {"text", "Товар: {Название}"}};
    elements[3] = {{"id", "t2"}, {"kind", "text"}, {"text", "{Цена} за шт."}};
    elements[4] = {{"id", "t3"}, {"kind", "text"}, {"text", "Арт. {Артикул}"}};
    // The marking-code field shown: the codes of every row are compared with its product.
    elements[5] = {{"id", "c1"}, {"kind", "gs1DataMatrix"}, {"barcodeValue", "{Код}"}};
    return label;
}

std::int64_t SomeFree(const std::string& gtin)
{
    return gtin.back() == '0' ? 0 : 10;
}

void DataNotesGroups100000(benchmark::State& state)
{
    const Tamsel::TableData table = NotedGoods(100'000);
    const Json label = NotedLabel();
    std::vector<double> times;
    std::size_t groups = 0;
    for (auto _ : state) {
        const NotesClock::time_point start = NotesClock::now();
        groups = Tamsel::PanelTexts::SourceNoteGroups(label, table, false).size()
            + Tamsel::PanelTexts::HonestNoteGroups(label, &table, SomeFree).size();
        times.push_back(NotesMs(NotesClock::now() - start));
    }
    // An empty name, the repeated barcodes and the products without codes.
    if (groups != 3) {
        state.SkipWithError("not the three groups expected");
    }
    BenchSupport::ReportAgainstTarget(state, times, 80);
}
BENCHMARK(DataNotesGroups100000)->Unit(benchmark::kMillisecond)->Iterations(10);

void DataNotesCachedRowStep100000(benchmark::State& state)
{
    const Tamsel::TableData table = NotedGoods(100'000);
    Json label = NotedLabel();
    Tamsel::PanelTexts::DataNoteCache cache;
    cache.Source(label, table, false);
    cache.Honest(label, &table, "files", SomeFree);
    std::vector<double> times;
    for (auto _ : state) {
        const NotesClock::time_point start = NotesClock::now();
        benchmark::DoNotOptimize(cache.Source(label, table, false).size() + cache.Honest(label, &table, "files", SomeFree).size());
        times.push_back(NotesMs(NotesClock::now() - start));
    }
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(DataNotesCachedRowStep100000)->Unit(benchmark::kMicrosecond)->Iterations(100);

void DataNotesBadges1000(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-data-notes-badges");
    const Tamsel::TableData table = NotedGoods(10);
    Json label = NotedLabel();
    // Every text of the label filled from a column.
    for (Json& element : label["elements"]) {
        if (element.value("kind", "") == "text") {
            element["text"] = "{Название} {Цена}";
        }
    }
    std::vector<double> times;
    for (auto _ : state) {
        const NotesClock::time_point start = NotesClock::now();
        Tamsel::DataBadges::RefreshDataBadges(shell->Canvas(), false, &label,
            {.MainIcon = "source-file", .Table = &table, .CodesLeft = [](const std::string&) { return true; }});
        times.push_back(NotesMs(NotesClock::now() - start));
    }
    if (!shell->Canvas().Badges || shell->Canvas().Badges->size() < 100) {
        state.SkipWithError("too few badges");
    }
    state.counters["badges"] = shell->Canvas().Badges ? static_cast<double>(shell->Canvas().Badges->size()) : 0;
    BenchSupport::ReportAgainstTarget(state, times, 1);
}
BENCHMARK(DataNotesBadges1000)->Unit(benchmark::kMicrosecond)->Iterations(100);

void DataNotesFlyoutOpen(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-data-notes-flyout");
    std::vector<DataNoteGroup> groups;
    for (const char* title : {"Нет значения «Название»", "Одинаковые штрихкоды", "Нет свободных кодов"}) {
        DataNoteGroup group {.Kind = "empty", .Error = false, .Title = title, .Explain = "Заполните ячейки в таблице."};
        for (int row = 0; row < 250; ++row) {
            group.Rows.push_back({"Строка " + std::to_string(row + 2) + " — на этикетке «Товар " + std::to_string(row) + "»", row});
        }
        groups.push_back(std::move(group));
    }
    QWidget* anchor = shell->findChild<QWidget*>("editor.left.data.sources.add");
    std::vector<double> times;
    for (auto _ : state) {
        const NotesClock::time_point start = NotesClock::now();
        shell->Data().NotesFlyout().Show(anchor != nullptr ? *anchor : static_cast<QWidget&>(*shell), "Товары", groups, 250);
        if (shell->Data().NotesFlyout().Content() == nullptr) {
            state.SkipWithError("the notes did not open");
            break;
        }
        // Laid out and painted in the events this settles.
        BenchSupport::SettleEvents();
        times.push_back(NotesMs(NotesClock::now() - start));
        shell->Data().NotesFlyout().Close();
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 100);
}
BENCHMARK(DataNotesFlyoutOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}
