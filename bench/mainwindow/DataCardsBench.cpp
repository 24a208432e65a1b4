// The inspector's data cards in the main window, offscreen, on the crowded label of 1,000 elements
// with 20 texts and one EAN-13 bound to columns of a stored table of 100,000 rows × 10 columns.
// SelectionToCards: another bound object selected, from the selection until both card panels are
// rebuilt (signature, the cached joined table, WithRow, Fix, Resolve, one encode for the barcode;
// goal: 8 ms). EqualSignature: a refresh with nothing changed, the same controls kept (goal: well
// under 1 ms). RowStep: a click on the card's next-row button until the canvas has painted the new
// row scene (goal: 16 ms at p95). BindMenu200 and BindMenu16384: a click on "+" until the menu is
// shown with the rows in its view made, over a table of 200 or 16,384 columns (goals: 50 and 300 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=DataCards
#include "support/ClickToFrame.h"
#include "support/CsvTable.h"
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "canvas/PaperCanvas.h"
#include "data/TableData.h"
#include "datapanel/DataPanel.h"
#include "datapanel/cards/DataCards.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QLayout>
#include <QMenu>
#include <QTest>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Orvane::Core::Json;

double CardsMs(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

Tamsel::TableData CardsTable(int rows, int columns)
{
    return BenchSupport::CsvTable(
        rows, columns,
        [](int r, int c) {
            return c == 0 ? "A-" + std::to_string(r)
                 : c == 1 ? std::string("4601234567893")
                          : "Значение " + std::to_string(r) + "-" + std::to_string(c);
        },
        {"Артикул", "Штрихкод"});
}

// The crowded label with 20 texts and one EAN-13 showing column fields, over a stored table.
std::unique_ptr<Tamsel::TamselShell> BoundShell(const std::string& profile, int rows, int columns)
{
    auto shell = BenchSupport::ShownShell(profile);
    QCoro::waitFor(shell->Tabs().AddDocument(TestSupport::ThousandElementLabel(), std::nullopt, true));
    BenchSupport::SettleEvents();
    shell->Author().Edit([](Json& document) {
        Json variables = Json::array();
        int bound = 0;
        for (Json& element : document["elements"]) {
            if (element["kind"] == "text" && bound < 20) {
                const std::string name = "Поле " + std::to_string(++bound);
                element["text"] = "{" + name + "}";
                variables.push_back({{"id", "00000000-0000-4000-8000-0000000000" + std::to_string(10 + bound)},
                    {"name", name}, {"kind", "column"}, {"column", bound % 2 == 0 ? "Артикул" : "Столбец 3"}, {"sample", "x"}});
            }
        }
        document["variables"] = std::move(variables);
        Json ean = document["elements"][0];
        ean["id"] = "00000000-0000-4000-8000-00000000ea13";
        ean["kind"] = "ean13";
        ean["barcodeValue"] = "{Штрихкод}";
        document["elements"].push_back(ean);
        document["variables"].push_back({{"id", "00000000-0000-4000-8000-000000000099"}, {"name", "Штрихкод"}, {"kind", "column"},
            {"column", "Штрихкод"}, {"sample", "4601234567893"}});
    });
    std::vector<std::int32_t> all;
    for (int c = 0; c < columns; ++c) {
        all.push_back(c);
    }
    shell->Data().Connect().StoreConnectedTable(CardsTable(rows, columns), "/bench/cards.csv", "Товары", all, false, true);
    BenchSupport::SettleEvents();
    return shell;
}

// The ids of the bound texts and the barcode, in label order.
std::vector<std::string> BoundIds(Tamsel::TamselShell& shell)
{
    std::vector<std::string> ids;
    for (const Json& element : (*shell.Author().Document()->CurrentShared())["elements"]) {
        const std::string value = element.value(element["kind"] == "text" ? "text" : "barcodeValue", std::string());
        if (value.starts_with("{")) {
            ids.push_back(element["id"].get<std::string>());
        }
    }
    return ids;
}

void DataCardsSelectionToCards(benchmark::State& state)
{
    auto shell = BoundShell("runtime/bench-data-cards-select", 100'000, 10);
    const std::vector<std::string> ids = BoundIds(*shell);
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& id = ids[next++ % ids.size()];
        const Clock::time_point start = Clock::now();
        shell->Author().Select(id);
        shell->Data().CardPanels().RefreshDataCards();
        times.push_back(CardsMs(Clock::now() - start));
        BenchSupport::SettleEvents();
    }
    if (!shell->Data().CardPanels().TextPanel()->isVisible() && !shell->Data().CardPanels().BarcodePanel()->isVisible()) {
        state.SkipWithError("no card shown");
    }
    BenchSupport::ReportAgainstTarget(state, times, 8);
}
BENCHMARK(DataCardsSelectionToCards)->Unit(benchmark::kMillisecond)->Iterations(42);

void DataCardsEqualSignature(benchmark::State& state)
{
    auto shell = BoundShell("runtime/bench-data-cards-equal", 100'000, 10);
    shell->Author().Select(BoundIds(*shell).front());
    BenchSupport::SettleEvents();
    QWidget* first = shell->Data().CardPanels().TextPanel()->layout()->itemAt(0)->widget();
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        shell->Data().CardPanels().RefreshDataCards();
        times.push_back(CardsMs(Clock::now() - start));
    }
    if (shell->Data().CardPanels().TextPanel()->layout()->itemAt(0)->widget() != first) {
        state.SkipWithError("the cards were rebuilt");
    }
    BenchSupport::ReportAgainstTarget(state, times, 1);
}
BENCHMARK(DataCardsEqualSignature)->Unit(benchmark::kMicrosecond)->Iterations(200);

void DataCardsRowStep(benchmark::State& state)
{
    auto shell = BoundShell("runtime/bench-data-cards-step", 100'000, 10);
    shell->Author().Select(BoundIds(*shell).front());
    BenchSupport::SettleEvents();
    const std::vector<double> times
        = BenchSupport::ClickToFrame(state, *shell, "editor.property.data.next", "no row stepper on the card");
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(DataCardsRowStep)->Unit(benchmark::kMillisecond)->Iterations(40);

void OpenBindMenu(benchmark::State& state, int columns, double goal)
{
    auto shell = BoundShell("runtime/bench-data-cards-menu-" + std::to_string(columns), 2, columns);
    shell->Author().Select(BoundIds(*shell).front());
    BenchSupport::SettleEvents();
    std::vector<double> times;
    for (auto _ : state) {
        Tamsel::UButton* add = BenchSupport::ShownButton(*shell, "editor.property.data.add");
        if (add == nullptr) {
            state.SkipWithError("no add button");
            break;
        }
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(add, Qt::LeftButton);
        QMenu* menu = nullptr;
        const auto shown = [&] {
            menu = add->findChild<QMenu*>();
            if (menu == nullptr || !menu->isVisible()) {
                return false;
            }
            // The panel has no meta-object of its own: findChild would take any widget for it.
            for (QWidget* child : menu->findChildren<QWidget*>()) {
                if (const auto* rows = dynamic_cast<Tamsel::RecycledRowsPanel*>(child)) {
                    return rows->CreatedCount() > 0;
                }
            }
            return false;
        };
        if (!QTest::qWaitFor(shown, 5000)) {
            state.SkipWithError("the menu did not open");
            break;
        }
        times.push_back(CardsMs(Clock::now() - start));
        menu->close();
        BenchSupport::SettleEvents();
        QTest::qWait(300);
    }
    BenchSupport::ReportAgainstTarget(state, times, goal);
}

void DataCardsBindMenu200(benchmark::State& state)
{
    OpenBindMenu(state, 200, 50);
}
BENCHMARK(DataCardsBindMenu200)->Unit(benchmark::kMillisecond)->Iterations(10);

void DataCardsBindMenu16384(benchmark::State& state)
{
    OpenBindMenu(state, 16'384, 300);
}
BENCHMARK(DataCardsBindMenu16384)->Unit(benchmark::kMillisecond)->Iterations(5);

}
