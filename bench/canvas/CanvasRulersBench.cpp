// Both rulers of a 1920 × 1080 viewport painted as the viewport's layer paints them (clipped to the
// viewport, moved to its origin), in millimetres at zoom 1 and 4, with a selection's markers, in
// the program's look. The frame's budget for them is 1 ms.
// Run: build/bin/bench_canvas --benchmark_filter=Rulers
#include "support/OffscreenApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasRulers.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_PaintRulers(benchmark::State& state)
{
    BenchSupport::OffscreenApplication();
    Tamsel::UiDispatcher dispatcher;
    const Tamsel::InterfaceStyles styles(dispatcher, Tamsel::UiDefaults::Program());
    const Tamsel::UiDescriptor canvas = Tamsel::UiContext::Describe(
        "editor.canvas.selection", "Выделение и маркеры · холст", "service", "", std::nullopt);
    const Tamsel::CanvasRulers::Style look = Tamsel::CanvasRulers::StyleOf(styles, canvas, "normal");
    Tamsel::CanvasRulers::Frame frame;
    // Scrolled into a label that reaches past the viewport.
    frame.ViewportOrigin = {412, 236};
    frame.ViewportSize = {1920, 1080};
    frame.PaperOffset = {150.5, 90.25};
    frame.Zoom = static_cast<double>(state.range(0));
    frame.UnitScale = 1;
    frame.Document = true;
    frame.Markers = QRectF(900.5, 700.25, 240, 120);
    QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&surface);
        painter.setClipRect(QRectF(0, 0, 1920, 1080));
        painter.translate(-frame.ViewportOrigin);
        Tamsel::CanvasRulers::Render(painter, frame, look);
    }
}
BENCHMARK(BM_PaintRulers)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}
