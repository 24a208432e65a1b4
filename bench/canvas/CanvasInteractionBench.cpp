// The label canvas on the crowded label of 1,000 elements in a 1920 × 1080 viewport, each user
// interaction from its input to the painted frame: a pointer move of a move drag (the engine's
// preview and snapping included), a pointer move of a handle resize with its snapping and corrections,
// the start of a gesture with its snap targets, the first frame after a zoom step and the sharp one after it, a redraw after
// a scroll, a repaint of the overlays alone (also over a thousand guides), and the hit tests and cursor choice of a pointer move.
// Each reports its median and 95th percentile beside the 16 ms frame.
// Run: build/bin/bench_canvas, and QT_SCALE_FACTOR=2 build/bin/bench_canvas for pixel ratio 2.
#include "support/Guids.h"
#include "support/OffscreenApplication.h"
#include "support/ThousandElementLabel.h"

#include "appcore/services/ProgramServices.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "editor/StageEditor.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/input/RoutedInput.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The canvas in its host in a shown window, the label fitted, one text in the middle selected.
struct CanvasWindow {
    CanvasWindow()
    {
        services = std::make_unique<Tamsel::ProgramServices>();
        styles = std::make_unique<Tamsel::InterfaceStyles>();
        context = std::make_unique<Tamsel::UiContext>(*styles);
        engine = std::make_unique<Tamsel::StageEditor>(std::make_shared<Tamsel::TextShaper>());
        engine->Document()->New(TestSupport::ThousandElementLabel(), false);
        canvas = new Tamsel::PaperCanvas(*engine, nullptr, *context);
        host = new Tamsel::CanvasScrollHost(*context, "editor.workspace.scroll", *canvas, &window);
        host->View().setGeometry(0, 0, 1920, 1080);
        window.resize(1920, 1080);
        window.show();
        Settle();
        canvas->Fit(QSizeF(host->View().viewport()->size()));
        Settle();
        selected = TestSupport::Guid(TestSupport::ThousandElementLabelText + 1);
        engine->Select(selected);
        Frame();
    }

    // A private data root, then the application, before any widget of the members.
    static QApplication& Prepared()
    {
        char pattern[] = "/tmp/zq-bench-XXXXXX";
        const std::filesystem::path folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        QApplication& application = BenchSupport::OffscreenApplication();
        // The canvas takes its pointer input through the routed input, as in the program.
        Tamsel::RoutedInput::Install();
        return application;
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // Paints the dirty part of the canvas now, as the next frame would.
    void Frame() { canvas->repaint(); }

    QPointF CentreOfSelected() const
    {
        return canvas->InteractionFrame(*engine->Element()).center();
    }

    QApplication& application = Prepared();
    std::unique_ptr<Tamsel::ProgramServices> services;
    std::unique_ptr<Tamsel::InterfaceStyles> styles;
    std::unique_ptr<Tamsel::UiContext> context;
    std::unique_ptr<Tamsel::StageEditor> engine;
    QWidget window;
    Tamsel::PaperCanvas* canvas = nullptr;
    Tamsel::CanvasScrollHost* host = nullptr;
    std::string selected;
};

CanvasWindow& Window()
{
    static CanvasWindow* const window = new CanvasWindow;
    return *window;
}

// Times each call of `step` (not of `after`) and reports the median and the 95th percentile in
// milliseconds.
template <typename Step, typename After = void (*)()> void Timed(benchmark::State& state, Step step, After after = [] {})
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        step();
        const auto end = Clock::now();
        after();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    std::ranges::sort(times);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["share_of_16ms_frame"] = times[times.size() / 2] / 16;
}

void BM_PointerMoveDuringMoveDrag(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const QPointF press = w.CentreOfSelected();
    w.canvas->BeginAt(press, false);
    int step = 0;
    Timed(state, [&] {
        ++step;
        // Back and forth over 40 pixels, as a hand drags.
        const double dx = 5 + (step % 40);
        w.canvas->MoveAt(press + QPointF(dx, dx / 2), false);
        w.Frame();
    });
    w.canvas->Cancel();
}
BENCHMARK(BM_PointerMoveDuringMoveDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PointerMoveDuringHandleResize(benchmark::State& state)
{
    CanvasWindow& w = Window();
    // The right middle handle, with snapping to the 999 others and the corrections.
    const QPointF press = w.canvas->ElementHandles(*w.engine->Element(), false)[5];
    w.canvas->BeginAt(press, false);
    int step = 0;
    Timed(state, [&] {
        ++step;
        w.canvas->MoveAt(press + QPointF(5 + (step % 40), 0), false);
        w.Frame();
    });
    w.canvas->Cancel();
}
BENCHMARK(BM_PointerMoveDuringHandleResize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_GestureStartWithSnapTargets(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const QPointF press = w.CentreOfSelected();
    Timed(
        state, [&] { w.canvas->BeginAt(press, false); }, [&] { w.canvas->Cancel(); });
}
BENCHMARK(BM_GestureStartWithSnapTargets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_FirstFrameAfterZoomStep(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const double fitted = w.canvas->Zoom();
    int step = 0;
    Timed(
        state,
        [&] {
            w.canvas->SetZoom(fitted * (++step % 2 == 0 ? 1.0 : 1.25));
            w.Frame();
        },
        [&] {
            // The sharp frame the stand-in asked for, outside the measure.
            CanvasWindow::Settle();
            w.Frame();
        });
    w.canvas->SetZoom(fitted);
}
BENCHMARK(BM_FirstFrameAfterZoomStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SharpFrameAfterZoomStep(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const double fitted = w.canvas->Zoom();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.canvas->SetZoom(fitted * (++step % 2 == 0 ? 1.0 : 1.25));
        w.Frame();
        state.ResumeTiming();
        CanvasWindow::Settle();
        w.Frame();
    }
    w.canvas->SetZoom(fitted);
}
// From the stand-in frame to the sharp one.
BENCHMARK(BM_SharpFrameAfterZoomStep)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RedrawAfterScroll(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const QPointF origin = w.canvas->ViewportOrigin();
    const QSizeF size = w.canvas->ViewportSize();
    int step = 0;
    Timed(state, [&] {
        // A wheel step of 64 pixels, down and back up.
        w.canvas->SetViewport(origin + QPointF(0, (++step % 2) * 64.0), size);
        w.Frame();
    });
    w.canvas->SetViewport(origin, size);
}
BENCHMARK(BM_RedrawAfterScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_OverlayOnlyRepaint(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const std::string other = TestSupport::Guid(TestSupport::ThousandElementLabelText + 3);
    int step = 0;
    Timed(state, [&] {
        w.engine->Select(++step % 2 == 0 ? w.selected : other);
        w.Frame();
    });
    w.engine->Select(w.selected);
}
BENCHMARK(BM_OverlayOnlyRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The same repaint with the label's limit of a thousand guides across it, half of them vertical.
void BM_OverlayRepaintWithThousandGuides(benchmark::State& state)
{
    CanvasWindow& w = Window();
    w.engine->Edit([](Orvane::Core::Json& document) {
        Orvane::Core::Json guides = Orvane::Core::Json::array();
        for (int index = 0; index < 1000; ++index) {
            guides.push_back({{"id", TestSupport::Guid(900000 + index)}, {"orientation", index % 2 == 0 ? "vertical" : "horizontal"},
                {"positionMM", 0.05 * index}});
        }
        document["guides"] = std::move(guides);
    });
    const std::string other = TestSupport::Guid(TestSupport::ThousandElementLabelText + 3);
    int step = 0;
    Timed(state, [&] {
        w.engine->Select(++step % 2 == 0 ? w.selected : other);
        w.Frame();
    });
    w.engine->Edit([](Orvane::Core::Json& document) { document.erase("guides"); });
    w.engine->Select(w.selected);
}
BENCHMARK(BM_OverlayRepaintWithThousandGuides)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_HitTestAndCursorPerMove(benchmark::State& state)
{
    CanvasWindow& w = Window();
    const QPointF centre = w.CentreOfSelected();
    int step = 0;
    Timed(state, [&] {
        ++step;
        const QPointF at = centre + QPointF((step % 60) - 30, (step % 20) - 10);
        w.canvas->UpdatePointerCursor(at);
        benchmark::DoNotOptimize(w.canvas->HitElementAt(at));
    });
}
BENCHMARK(BM_HitTestAndCursorPerMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);

}
