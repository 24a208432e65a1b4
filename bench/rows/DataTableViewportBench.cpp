// The table view at 100,000 rows × 10 columns and at 1,000 × 1,000 (a table's most) in an
// 800 × 600 viewport: a wheel notch and a page step, each realised, laid out and painted into an
// image as one frame costs, with the 95th percentile of the frames against the 16 ms goal; Reveal
// of a far row; and the rebuilds counted while scrolling within the realised rows and columns
// (the goal is none). The controls of rows leaving are refilled for the rows coming in, as the
// table views do. Cells are placed by DataRowLayout::AddCell: the design kit's token texts, and
// plain texts in the "Plain" cases.
// Run: build/bin/bench_rows --benchmark_filter=Viewport
#include "support/RoutedApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/DataRowLayout.h"
#include "toolkit/rows/DataTableViewport.h"
#include "toolkit/scrolling/UScroll.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double FrameMs = 16;

// What a cell's text is: the design kit's token text, coloured from the theme, or a plain one.
enum class Cells { Token, Plain };

struct ViewportTable {
    ViewportTable(std::int32_t rows, std::int32_t columns, Cells cells = Cells::Token)
    {
        window.resize(800, 600);
        view = new Tamsel::DataTableViewport(context, "bench.table.scroll", true, 0, 40, 28, nullptr, &window);
        view->setGeometry(window.rect());
        view->Set(rows, 0, std::vector<double>(static_cast<std::size_t>(columns), 110),
            [this](const std::vector<Tamsel::DataTableColumn>& shown) {
                auto* header = new QWidget;
                for (const Tamsel::DataTableColumn& column : shown) {
                    auto* title = Tamsel::DesignKit::TableHeading(context, "Столбец " + std::to_string(column.Index + 1));
                    Tamsel::DataRowLayout::AddCell(*header, *title, column, view->RowHeight());
                    Tamsel::DataColumnResize* grip = view->ResizeHandle("bench.table.grip." + std::to_string(column.Index), column.Index);
                    grip->setParent(header);
                    grip->move(static_cast<int>(column.X + column.Width) - grip->width(), 0);
                }
                return header;
            },
            [this, cells](std::int32_t row, const std::vector<Tamsel::DataTableColumn>& shown) {
                ++rowsBuilt;
                auto* line = new QWidget;
                for (const Tamsel::DataTableColumn& column : shown) {
                    const QString value = QString("Товар %1 — %2").arg(row + 1).arg(column.Index);
                    Tamsel::TruncatingText* text = cells == Cells::Token
                        ? new Tamsel::DesignKit::TokenText(context, "Text", value, 13)
                        : new Tamsel::TruncatingText(value);
                    Tamsel::DataRowLayout::AddCell(*line, *text, column, view->RowHeight());
                }
                return line;
            },
            nullptr,
            [this](QWidget& line, std::int32_t row, const std::vector<Tamsel::DataTableColumn>& shown) {
                ++rowsRefilled;
                const std::vector<Tamsel::TruncatingText*> texts = Tamsel::DataRowLayout::CellTexts(line);
                for (std::size_t at = 0; at < shown.size() && at < texts.size(); ++at) {
                    Tamsel::DataRowLayout::RefillCell(*texts[at],
                        QString("Товар %1 — %2").arg(row + 1).arg(shown[at].Index), shown[at], view->RowHeight());
                }
                return true;
            });
        window.show();
        BenchSupport::SettleEvents();
    }

    QScrollBar& Bar() const { return *view->Scroll().verticalScrollBar(); }

    void Paint() { window.render(&image); }

    QApplication& application = BenchSupport::RoutedApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget window;
    Tamsel::DataTableViewport* view = nullptr;
    QImage image {800, 600, QImage::Format_ARGB32_Premultiplied};
    long rowsBuilt = 0;
    long rowsRefilled = 0;
};

// One notch towards the user at the widget's centre, as the scroll viewer's viewport receives it.
void WheelDown(QWidget& target)
{
    const QPointF position(target.rect().center());
    QWheelEvent wheel(position, target.mapToGlobal(position), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
}

double Percentile95(std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    return frames.empty() ? 0 : frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
}

// One frame per iteration: the step, the events it posts, the paint.
template <typename Step> void Frames(benchmark::State& state, ViewportTable& table, Step step)
{
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        BenchSupport::SettleEvents();
        table.Paint();
        benchmark::ClobberMemory();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double p95 = Percentile95(frames);
    state.counters["p95_ms"] = p95;
    state.counters["p95_share_of_16ms"] = p95 / FrameMs;
    state.counters["cells_realised"] = double(table.view->RealisedColumns().size())
        * double(table.view->RealisedRows().second - table.view->RealisedRows().first);
}

void WheelNotches(benchmark::State& state, std::int32_t rows, std::int32_t columns, Cells cells = Cells::Token)
{
    ViewportTable table(rows, columns, cells);
    QWidget& target = *table.view->Scroll().viewport();
    Frames(state, table, [&table, &target] {
        if (table.Bar().value() >= table.Bar().maximum()) {
            table.Bar().setValue(0);
        }
        WheelDown(target);
    });
}

void PageSteps(benchmark::State& state, std::int32_t rows, std::int32_t columns, Cells cells = Cells::Token)
{
    ViewportTable table(rows, columns, cells);
    Frames(state, table, [&table] {
        QScrollBar& bar = table.Bar();
        bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + bar.pageStep());
    });
}

void ViewportWheelNotch100000x10(benchmark::State& state) { WheelNotches(state, 100000, 10); }
void ViewportWheelNotch1000x1000(benchmark::State& state) { WheelNotches(state, 1000, 1000); }
void ViewportPageStep100000x10(benchmark::State& state) { PageSteps(state, 100000, 10); }
void ViewportPageStep1000x1000(benchmark::State& state) { PageSteps(state, 1000, 1000); }
void ViewportWheelNotchPlain100000x10(benchmark::State& state) { WheelNotches(state, 100000, 10, Cells::Plain); }
void ViewportPageStepPlain100000x10(benchmark::State& state) { PageSteps(state, 100000, 10, Cells::Plain); }
void ViewportPageStepPlain1000x1000(benchmark::State& state) { PageSteps(state, 1000, 1000, Cells::Plain); }
BENCHMARK(ViewportWheelNotch100000x10)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewportWheelNotchPlain100000x10)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewportPageStepPlain100000x10)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewportPageStepPlain1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewportWheelNotch1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewportPageStep100000x10)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewportPageStep1000x1000)->Unit(benchmark::kMillisecond);

// Reveal of a row far from the one shown, in turn near the end and near the top.
void ViewportRevealFarRow100000x10(benchmark::State& state)
{
    ViewportTable table(100000, 10);
    int turn = 0;
    Frames(state, table, [&table, &turn] { table.view->Reveal(turn++ % 2 ? 1000 + turn : 99000 - turn); });
}
BENCHMARK(ViewportRevealFarRow100000x10)->Unit(benchmark::kMillisecond);

// Scrolling a pixel at a time within one row pitch, down and back: nothing is to be rebuilt.
void ViewportScrollWithinRealised1000x1000(benchmark::State& state)
{
    ViewportTable table(1000, 1000);
    table.Bar().setValue(28 * 300);
    BenchSupport::SettleEvents();
    const long built = table.rowsBuilt;
    const long refilled = table.rowsRefilled;
    int turn = 0;
    Frames(state, table, [&table, &turn] { table.Bar().setValue(28 * 300 + (turn++ % 27)); });
    state.counters["rows_rebuilt"] = double(table.rowsBuilt - built);
    state.counters["rows_refilled"] = double(table.rowsRefilled - refilled);
}
BENCHMARK(ViewportScrollWithinRealised1000x1000)->Unit(benchmark::kMillisecond);

}
