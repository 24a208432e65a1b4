// The print window over a label of 1,000 table rows, each row its own document and a counter
// numbering the run, offscreen: from the call that opens it to its first preview painted (goal
// 300 ms: the plan, the 1,000 labels prepared with their numbers, the first picture), and a flip to
// the next label, from the click on the arrow to the painted preview (goals 16 ms median, 25 ms at
// p95), the window left idle 40 ms between flips as a person's pace would, where it makes the
// neighbours' pictures. Reports open_ms and the flips' median and p95.
// Run: build/bin/bench_mainwindow --benchmark_filter=PrintWindow
#include "support/EditorLabels.h"
#include "support/PaintedFrames.h"
#include "support/RoutedApplication.h"
#include "support/ShippedPolicy.h"
#include "support/TargetReport.h"
#include "support/TempFolder.h"

#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/services/ProgramServices.h"
#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/LabelPreviews.h"
#include "printwindow/PrintWindow.h"
#include "toolkit/context/UiContext.h"

#include <QLabel>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using FlipClock = std::chrono::steady_clock;

constexpr int PrintWindowRows = 1000;
constexpr int PrintWindowFlips = 30;

QWidget* PrintWindowBound(QWidget& window, const std::string& id)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
        if (bound && bound->Binding().Descriptor().Id == id) {
            return widget;
        }
    }
    return nullptr;
}

// The preview: the one picture label of the window.
QLabel* PreviewOf(QWidget& window)
{
    for (auto* label : window.findChildren<QLabel*>()) {
        if (label->width() == 250 && label->height() == 218) {
            return label;
        }
    }
    return nullptr;
}

Tamsel::PrintWindowCall RowsInput()
{
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 50, 10, "{Товар} № {Номер}")});
    label["title"] = "Товары";
    label["variables"] = Json::array({{{"id", "6d1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"kind", "counter"},
        {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 4}}});
    Tamsel::PrintWindowCall input {.Doc = std::make_shared<const Json>(label)};
    input.Rules.Doc = label;
    for (int row = 0; row < PrintWindowRows; ++row) {
        input.Rules.ZiverRows.push_back(row);
    }
    input.Rules.RowName = [](std::int32_t row) { return "Артикул " + std::to_string(row); };
    input.Row = [label](std::int32_t row) {
        Json filled = label;
        filled["elements"][0]["text"] = "Товар " + std::to_string(row) + " № {Номер}";
        return std::make_shared<const Json>(std::move(filled));
    };
    input.Deliver = [](Tamsel::LabelDelivery::Job) -> QCoro::Task<bool> { co_return false; };
    return input;
}

void PrintWindowOpenAndFlips(benchmark::State& state)
{
    BenchSupport::RoutedApplication();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const TempFolder profile(Tamsel::Paths::At("runtime") + "/print-window-bench-" + Orvane::Core::GuidText::NewCompact(), {});
    const std::shared_ptr<Tamsel::TextShaper> shaper = TestSupport::SharedShaper();
    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context(styles);
    QWidget editor;
    editor.resize(1200, 800);
    context.Window(editor, "editor");
    editor.show();
    Tamsel::PrintScreenState printState;
    const Tamsel::FieldCounterStore counters(profile.Path("field-counters.json"));

    Tamsel::PrintWindow::Services window;
    window.Targets = [](double, double) { return std::vector<Tamsel::PrintTarget>(); };
    window.Remembered = [](std::span<const Tamsel::PrintTarget>, double, double, bool) { return std::optional<Tamsel::PrintTarget>(); };
    window.Remember = [](double, double, bool, const std::optional<std::string>&) {};
    window.PresetsPath = profile.Path("print-presets.json");
    window.TargetName = [](const Tamsel::PrintTarget& target, std::span<const Tamsel::PrintTarget>) { return target.Queue(); };
    window.Unreachable = [](const Tamsel::PrintTarget&) { return std::optional<std::string>(); };
    window.Prepare = [&profile](const std::vector<Tamsel::PreparedLabels::DocumentPtr>& labels) {
        return Tamsel::PreparedLabels::Prepare(
            std::make_unique<Tamsel::OutputNumbering>(profile.Path()), labels, Tamsel::PrintClock::Now());
    };
    window.Picture = [&counters, shaper](const Tamsel::PreparedLabels::DocumentPtr& label) {
        return Tamsel::LabelPreviews::RenderPreview(label, 0, counters, shaper.get());
    };
    window.State = [&printState]() -> Tamsel::PrintScreenState& { return printState; };
    window.SheetTemplate = [] { return false; };
    window.PdfFile = [](QWidget*, std::string) -> QCoro::Task<std::optional<Tamsel::Paths::Selection>> { co_return std::nullopt; };
    window.Current = [] { return true; };
    window.FileTitle = [](const Tamsel::PreparedLabels::DocumentPtr&) { return std::string("Товары"); };

    std::vector<double> opens;
    std::vector<double> flips;
    for (auto _ : state) {
        const auto start = FlipClock::now();
        QCoro::Task<std::optional<Tamsel::PrintWindow::Confirmed>> running
            = Tamsel::PrintWindow::Run(context, &editor, RowsInput(), window);
        QWidget* shown = nullptr;
        if (!QTest::qWaitFor([&] { return (shown = context.VisibleWindow("print-window")) != nullptr; }, 10'000)) {
            state.SkipWithError("the window did not open");
            return;
        }
        QLabel* preview = PreviewOf(*shown);
        BenchSupport::PaintedFrames frames(*preview);
        if (!frames.WaitBeyond(0, std::chrono::seconds(10))) {
            state.SkipWithError("the preview was not painted");
            return;
        }
        opens.push_back(std::chrono::duration<double, std::milli>(frames.LastEnd() - start).count());
        QWidget* next = PrintWindowBound(*shown, "print-window.next");
        for (int flip = 0; flip < PrintWindowFlips; ++flip) {
            QTest::qWait(40);
            const int seen = frames.Count();
            const auto clicked = FlipClock::now();
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
            if (!frames.WaitBeyond(seen, std::chrono::seconds(2))) {
                state.SkipWithError("a flip was not painted");
                return;
            }
            flips.push_back(std::chrono::duration<double, std::milli>(frames.LastEnd() - clicked).count());
        }
        QTest::mouseClick(PrintWindowBound(*shown, "print-window.cancel"), Qt::LeftButton);
        (void)QTest::qWaitFor([&running] { return running.isReady(); }, 5000);
        state.SetIterationTime(std::chrono::duration<double>(FlipClock::now() - start).count());
    }
    state.counters["open_ms"] = BenchSupport::PercentilesOf(opens).Median;
    state.counters["open_target_ms"] = 300;
    BenchSupport::ReportAgainstTarget(state, flips, 16);
}
BENCHMARK(PrintWindowOpenAndFlips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}
