// A recycled list of 100,000 rows scrolled by one page: the update pass drops the rows that left,
// makes the page's new rows and places them, and the viewer is painted into an image, as one frame
// of scrolling costs. "share_of_16ms_frame" is one page over a 16 ms frame. The list's memory is
// the heap in use (glibc's mallinfo2) before and after: the panel with its keys, their set and the
// offsets table with no row made, then the realised rows (with warm caches), per row and in total.
// Run: build/bin/bench_rows
#include "support/RoutedApplication.h"
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/builtin/UiDefaults.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FrameSeconds = 0.016;
constexpr std::size_t Rows = 100000;
// Pages visited in turn, spread over the list; a cycle keeps the style catalogue's ids bounded
// (every row is a styled control with an id of its own) while each page still makes all its rows.
constexpr int PagesInCycle = 40;

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

struct RecycledList {
    RecycledList()
    {
        viewer.setFrameShape(QFrame::NoFrame);
        viewer.resize(360, 560);
        keys.reserve(Rows);
        for (std::size_t index = 0; index < Rows; ++index) {
            keys.push_back("bench.list." + std::to_string(index));
        }
    }

    // Sets the rows while hidden (nothing is made), then shows the list: the first page is made.
    void Fill()
    {
        panel = new Tamsel::RecycledRowsPanel(context, 4, 50, false);
        viewer.SetContent(panel);
        panel->Set(keys, [this](std::size_t index) {
            return Tamsel::DesignKit::ListRow(context, keys[index], index % 2 ? "barcode" : "document",
                QString("Этикетка %1").arg(index + 1), "12 копий", [] {}, index % 9 == 0);
        });
    }

    void Show()
    {
        viewer.show();
        BenchSupport::SettleEvents();
    }

    QApplication& application = BenchSupport::OffscreenApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    Tamsel::UScroll viewer {context, "bench.list.scroll"};
    Tamsel::RecycledRowsPanel* panel = nullptr;
    std::vector<std::string> keys;
};

void ScrollOnePageOf100000Rows(benchmark::State& state)
{
    RecycledList list;
    list.Fill();
    list.Show();
    QScrollBar* bar = list.viewer.verticalScrollBar();
    const int page = list.viewer.viewport()->height();
    const int spread = bar->maximum() / PagesInCycle;
    QImage image(list.viewer.size(), QImage::Format_ARGB32_Premultiplied);
    int turn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The next page after the one shown, at one of the places of the cycle.
        const int place = (turn / 2) % PagesInCycle;
        bar->setValue(place * spread + (turn % 2) * page);
        ++turn;
        BenchSupport::SettleEvents();
        list.viewer.render(&image);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["share_of_16ms_frame"] = elapsed.count() / double(state.iterations()) / FrameSeconds;
    state.counters["rows_realised"] = double(list.panel->CreatedCount());
}
BENCHMARK(ScrollOnePageOf100000Rows)->Unit(benchmark::kMillisecond);

void MemoryOf100000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        auto list = std::make_unique<RecycledList>();
        const double withKeys = HeapInUse();
        list->Fill();
        const double unmade = HeapInUse();
        list->Show();
        // Made again from a hidden list, so that the icon, font and style caches the first rows
        // filled are not counted as the rows' own.
        list->viewer.hide();
        list->Fill();
        BenchSupport::SettleEvents();
        const double warmUnmade = HeapInUse();
        list->Show();
        const double shown = HeapInUse();
        const auto rows = double(list->panel->CreatedCount());
        state.counters["rows_realised"] = rows;
        state.counters["panel_bytes_no_rows"] = unmade - withKeys;
        state.counters["bytes_per_realised_row"] = (shown - warmUnmade) / rows;
        state.counters["list_bytes_total"] = (unmade - withKeys) + (shown - warmUnmade);
    }
}
BENCHMARK(MemoryOf100000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

}
