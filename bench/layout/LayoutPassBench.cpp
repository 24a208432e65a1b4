// The layout pass (measure and arrange) of a window of 500 plain controls: a header and a footer
// docked, a side list and a form in grids, cards of nested grids and a wrap panel of chips. The
// window's width swaps between 1400 and 1300 each iteration, so every part sized by a star column
// is measured and placed again (the side list in its Auto column keeps its size and is skipped, as
// in any resize). The budget is one 16 ms frame: "share_of_16ms_frame" below 1.
// Run: build/bin/bench_layout
#include "support/OffscreenApplication.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/WrapLayout.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Tamsel::DockLayout;
using Tamsel::DockSide;
using Tamsel::GridLayout;
using Tamsel::GridLength;
using Tamsel::WrapLayout;

class Control : public QWidget {
public:
    explicit Control(QSize hint) : hint_(hint) { }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};


std::vector<GridLength> AutoTracks(int count)
{
    return std::vector<GridLength>(static_cast<std::size_t>(count), GridLength::Auto());
}

// 10 controls: five docked left, four right, a filling title.
QWidget* Header()
{
    auto* header = new QWidget;
    auto* dock = new DockLayout(header);
    for (int i = 0; i < 5; ++i) {
        dock->Add(new Control(QSize(28, 28)), DockSide::Left);
    }
    for (int i = 0; i < 4; ++i) {
        dock->Add(new Control(QSize(80, 28)), DockSide::Right);
    }
    dock->Add(new Control(QSize(200, 20)), DockSide::Left);
    return header;
}

// Rows of a label and a field in the columns "Auto,*": two controls a row.
QWidget* Form(int rows)
{
    auto* form = new QWidget;
    auto* grid = new GridLayout(form);
    grid->SetColumns("Auto,*");
    grid->SetRows(AutoTracks(rows));
    grid->SetColumnSpacing(8);
    grid->SetRowSpacing(4);
    for (int row = 0; row < rows; ++row) {
        grid->Add(new Control(QSize(90, 18)), {.Row = row, .Column = 0}, {.Vertical = Tamsel::ChildAlignment::Centre});
        grid->Add(new Control(QSize(120, 24)), {.Row = row, .Column = 1});
    }
    return form;
}

// Four cards of ten form rows each, in two star columns: 80 controls.
QWidget* Cards()
{
    auto* cards = new QWidget;
    auto* grid = new GridLayout(cards);
    grid->SetColumns("*,*");
    grid->SetRows("Auto,Auto");
    grid->SetColumnSpacing(12);
    grid->SetRowSpacing(12);
    for (int i = 0; i < 4; ++i) {
        grid->Add(Form(10), {.Row = i / 2, .Column = i % 2}, {.Margins = {8, 8, 8, 8}});
    }
    return cards;
}

QWidget* Chips(int count)
{
    auto* chips = new QWidget;
    auto* wrap = new WrapLayout(chips);
    wrap->SetItemSpacing(6);
    wrap->SetLineSpacing(6);
    for (int i = 0; i < count; ++i) {
        wrap->Add(new Control(QSize(48 + (i % 5) * 8, 24)));
    }
    return chips;
}

// 10 + 60 × 2 + 30 × 2 + 80 + 228 + 2 = 500 controls.
std::unique_ptr<QWidget> Window(QWidget*& root)
{
    auto window = std::make_unique<QWidget>();
    root = new QWidget(window.get());
    auto* grid = new GridLayout(root);
    grid->SetColumns("Auto,*");
    grid->SetRows("Auto,*,Auto");
    grid->Add(Header(), {.Row = 0, .ColumnSpan = 2});
    grid->Add(Form(60), {.Row = 1, .Column = 0});
    auto* content = new QWidget;
    auto* halves = new GridLayout(content);
    halves->SetColumns("*,*");
    halves->SetRows("*,Auto");
    halves->Add(Form(30), {.Row = 0, .Column = 0});
    halves->Add(Cards(), {.Row = 0, .Column = 1});
    halves->Add(Chips(228), {.Row = 1, .ColumnSpan = 2});
    grid->Add(content, {.Row = 1, .Column = 1});
    auto* footer = new QWidget;
    auto* dock = new DockLayout(footer);
    dock->SetLastChildFill(false);
    dock->Add(new Control(QSize(88, 28)), DockSide::Right);
    dock->Add(new Control(QSize(88, 28)), DockSide::Right);
    grid->Add(footer, {.Row = 2, .ColumnSpan = 2});
    window->resize(1400, 1000);
    root->setGeometry(0, 0, 1400, 1000);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void BM_LayoutPassOf500Controls(benchmark::State& state)
{
    BenchSupport::OffscreenApplication();
    QWidget* root = nullptr;
    const auto window = Window(root);
    int width = 1400;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        width = width == 1400 ? 1300 : 1400;
        // A visible child is resized at once, and each nested layout follows in the same call.
        root->resize(width, 1000);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    QCoreApplication::processEvents();
    state.counters["share_of_16ms_frame"] = elapsed.count() / double(state.iterations()) / 0.016;
}
BENCHMARK(BM_LayoutPassOf500Controls)->Unit(benchmark::kMicrosecond);

}
