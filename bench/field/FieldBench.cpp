// One text field of the built-in look: Apply with metrics (colours, font, heights, frame and
// arrangement), its size hint, and a paint into an image, as a window does for each field on a
// theme change. The budget is one 16 ms frame: "share_of_16ms_frame" below 1.
// Run: build/bin/bench_field
#include "support/OffscreenApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/fields/UField.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_FieldMeasureAndPaint(benchmark::State& state)
{
    BenchSupport::OffscreenApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles(dispatcher, Tamsel::UiDefaults::Program());
    Tamsel::UiContext context(styles);
    QWidget window;
    Tamsel::UField* field = context.Field("bench.name", "Название", "Молоко 3,2%", "", &window);
    field->SetPlaceholder("Название этикетки");
    field->setGeometry(0, 0, 240, 32);
    window.show();
    QImage image(240, 32, QImage::Format_ARGB32_Premultiplied);

    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        field->Apply(true);
        benchmark::DoNotOptimize(field->sizeHint());
        image.fill(Qt::transparent);
        field->render(&image);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["share_of_16ms_frame"] = seconds / static_cast<double>(state.iterations()) / 0.016;
}
BENCHMARK(BM_FieldMeasureAndPaint)->Unit(benchmark::kMicrosecond);

}
