// A step taken in a window timed to the frame it brings, for the benchmarks of clicks, keys, wheel
// notches and pointer moves: from the step to the end of the paint that shows it.
#pragma once

#include "support/PaintedFrames.h"
#include "support/RoutedApplication.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/TamselShell.h"
#include "toolkit/buttons/UButton.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace BenchSupport {

// One round of a step benchmark; only `Step` is timed.
struct FrameStep {
    // Before the round: false skips the run, with the error it gave the state.
    std::function<bool()> Ready = [] { return true; };
    std::function<void()> Step;
    // After the round, so that what the step left over is not counted in the next one.
    std::function<void()> After = SettleEvents;
    // The run's error when no paint follows the step within two seconds.
    const char* Unpainted = "the step was not painted";
};

// One time in milliseconds per round, each from the step to the end of the next paint that
// `painted` counts.
inline std::vector<double> StepsToFrame(benchmark::State& state, PaintedFrames& painted, const FrameStep& round)
{
    std::vector<double> times;
    for (auto _ : state) {
        if (!round.Ready()) {
            break;
        }
        const int seen = painted.Count();
        const PaintedFrames::Clock::time_point start = PaintedFrames::Clock::now();
        round.Step();
        if (!painted.WaitBeyond(seen, std::chrono::milliseconds(2000))) {
            state.SkipWithError(round.Unpainted);
            break;
        }
        times.push_back(std::chrono::duration<double, std::milli>(painted.LastEnd() - start).count());
        round.After();
    }
    return times;
}

// A click in the middle of the widget timed to the end of its own next paint, per round.
inline std::vector<double> ClickToOwnFrame(benchmark::State& state, QWidget& widget, const char* unpainted)
{
    PaintedFrames painted(widget);
    return StepsToFrame(state, painted,
        {.Step = [&widget] { QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center()); },
            .Unpainted = unpainted});
}

// The visible button of the window with the element id, or none.
inline Tamsel::UButton* ShownButton(const QWidget& window, const std::string& id)
{
    for (auto* button : window.findChildren<Tamsel::UButton*>()) {
        if (button->isVisible() && button->Binding().Descriptor().Id == id) {
            return button;
        }
    }
    return nullptr;
}

// A click on the main window's button with the id timed to the end of the canvas paint after it,
// per round (a row stepper); the run is skipped with `missing` when the button is not shown.
inline std::vector<double> ClickToFrame(benchmark::State& state, Tamsel::TamselShell& shell, const std::string& id,
    const char* missing)
{
    PaintedFrames painted(shell.Canvas());
    Tamsel::UButton* button = nullptr;
    return StepsToFrame(state, painted,
        {.Ready =
                [&] {
                    button = ShownButton(shell, id);
                    if (button == nullptr) {
                        state.SkipWithError(missing);
                    }
                    return button != nullptr;
                },
            .Step = [&button] { QTest::mouseClick(button, Qt::LeftButton); },
            .Unpainted = "the row scene was not painted"});
}

}
