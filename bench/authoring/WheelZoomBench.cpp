// Control + wheel over the label canvas of the main window on the crowded label, offscreen: one
// notch (the window's zoom input, the zoom with the view kept steady) to its painted frame, which
// shows the previous zoom's raster scaled; and from the last notch of a burst to the sharp raster,
// which the canvas draws on the event loop's turn after that stand-in frame.
// Goals: the frame of a notch within 16 ms, the sharp frame within 33 ms of the last notch.
// Run: build/bin/bench_authoring --benchmark_filter=Notch
#include "support/Guids.h"
#include "support/ShownShell.h"

#include "canvas/PaperCanvas.h"
#include "editor/StageEditor.h"
#include "mainwindow/navigation/CanvasNavigation.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using WheelBenchClock = std::chrono::steady_clock;

constexpr int WheelBenchBurst = 5;

// The crowded window with one text selected and the label fitted and painted sharp; answers the
// fitted zoom.
double WheelBenchFitted(Tamsel::TamselShell& shell)
{
    shell.Author().Select(TestSupport::Guid(TestSupport::ThousandElementLabelText + 1));
    BenchSupport::SettleEvents();
    shell.Navigation().FitEditorDocument();
    BenchSupport::SettleEvents();
    shell.Canvas().repaint();
    return shell.Canvas().Zoom();
}

// Back at the fitted zoom with its sharp raster painted, outside the measure.
void WheelBenchReset(Tamsel::TamselShell& shell, double fitted)
{
    shell.Navigation().ZoomNow(fitted);
    BenchSupport::SettleEvents();
    shell.Canvas().repaint();
}

// One notch of 120 with Control over the middle of the canvas's viewport; false when it did not zoom.
bool WheelBenchNotch(Tamsel::TamselShell& shell, int direction)
{
    Tamsel::PaperCanvas& canvas = shell.Canvas();
    const double before = canvas.Zoom();
    const QPointF at = canvas.ViewportOrigin() + QPointF(canvas.ViewportSize().width(), canvas.ViewportSize().height()) / 2;
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, direction * 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&canvas, &wheel);
    return canvas.Zoom() != before;
}

double WheelBenchMs(WheelBenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(WheelBenchClock::now() - start).count();
}

void BM_ZoomNotchToFrame(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    const double fitted = WheelBenchFitted(shell);
    const int direction = static_cast<int>(state.range(0));
    std::vector<double> times;
    for (auto _ : state) {
        WheelBenchReset(shell, fitted);
        const auto start = WheelBenchClock::now();
        const bool zoomed = WheelBenchNotch(shell, direction);
        shell.Canvas().repaint();
        const double ms = WheelBenchMs(start);
        if (!zoomed) {
            state.SkipWithError("the notch did not zoom");
            break;
        }
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    WheelBenchReset(shell, fitted);
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
// Direction 1 zooms in, -1 out.
BENCHMARK(BM_ZoomNotchToFrame)
    ->ArgName("direction")
    ->Arg(1)
    ->Arg(-1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// Notches that come faster than frames: each painted as its stand-in, the sharp raster waiting for
// a turn of the event loop with no notch in it.
void BM_SharpFrameAfterNotchBurst(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    const double fitted = WheelBenchFitted(shell);
    const int direction = static_cast<int>(state.range(0));
    std::vector<double> times;
    for (auto _ : state) {
        WheelBenchReset(shell, fitted);
        for (int notch = 1; notch < WheelBenchBurst; ++notch) {
            WheelBenchNotch(shell, direction);
            shell.Canvas().repaint();
        }
        const auto start = WheelBenchClock::now();
        const bool zoomed = WheelBenchNotch(shell, direction);
        shell.Canvas().repaint();
        BenchSupport::SettleEvents();
        shell.Canvas().repaint();
        const double ms = WheelBenchMs(start);
        if (!zoomed) {
            state.SkipWithError("the notch did not zoom");
            break;
        }
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    WheelBenchReset(shell, fitted);
    BenchSupport::ReportAgainstTarget(state, times, 33);
}
BENCHMARK(BM_SharpFrameAfterNotchBurst)
    ->ArgName("direction")
    ->Arg(1)
    ->Arg(-1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}
