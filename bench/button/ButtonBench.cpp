// One self-drawn button measured and painted into a premultiplied image under the program's own
// look, as a window's paint asks it: every style value resolved afresh, the caption laid out and
// the icon drawn. The budget is a small share of one 16 ms frame: "share_of_16ms_frame" is the
// time of one measure and paint over 16 ms.
// Run: build/bin/bench_button
#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "support/OffscreenApplication.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using Tamsel::UButton;

constexpr double FrameSeconds = 0.016;

// What a window gives a button: its style engine, its context and a place in a shown window.
struct Stage {
    Stage()
    {
        host.resize(300, 100);
        host.show();
    }

    QApplication& application = BenchSupport::OffscreenApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget host;
};

void MeasureAndPaint(
    benchmark::State& state, const std::string& id, const std::optional<std::string>& icon, bool checkBox)
{
    Stage stage;
    auto* button = stage.context.Button(
        id, "Сохранить изменения", [] {}, icon, "button", "primary", 32);
    button->CheckBox = checkBox;
    button->setParent(&stage.host);
    button->setGeometry(0, 0, 200, 32);
    button->show();
    QImage image(200, 32, QImage::Format_ARGB32_Premultiplied);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(button->sizeHint());
        image.fill(Qt::transparent);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["share_of_16ms_frame"] = elapsed.count() / double(state.iterations()) / FrameSeconds;
    delete button;
}

void CaptionButton(benchmark::State& state) { MeasureAndPaint(state, "bench.caption", std::nullopt, false); }
BENCHMARK(CaptionButton)->Unit(benchmark::kMicrosecond);

void IconButton(benchmark::State& state) { MeasureAndPaint(state, "bench.icon", "print", false); }
BENCHMARK(IconButton)->Unit(benchmark::kMicrosecond);

void CheckBoxButton(benchmark::State& state) { MeasureAndPaint(state, "bench.check", std::nullopt, true); }
BENCHMARK(CheckBoxButton)->Unit(benchmark::kMicrosecond);

}
