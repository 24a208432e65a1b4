// The main window's controls timed to the canvas frame they bring, for the benchmarks of steps
// taken with a button (a row stepper): from the click to the end of the paint that shows it.
#pragma once

#include "support/PaintedFrames.h"
#include "support/RoutedApplication.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/TamselShell.h"
#include "toolkit/buttons/UButton.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace BenchSupport {

// The visible button of the window with the element id, or none.
inline Tamsel::UButton* ShownButton(Tamsel::TamselShell& shell, const std::string& id)
{
    for (auto* button : shell.findChildren<Tamsel::UButton*>()) {
        if (button->isVisible() && button->Binding().Descriptor().Id == id) {
            return button;
        }
    }
    return nullptr;
}

// One time in milliseconds per round, each a click on the button with the id to the end of the
// canvas paint after it; the run is skipped with `missing` when the button is not shown.
inline std::vector<double> ClickToFrame(benchmark::State& state, Tamsel::TamselShell& shell, const std::string& id,
    const char* missing)
{
    PaintedFrames painted(shell.Canvas());
    std::vector<double> times;
    for (auto _ : state) {
        Tamsel::UButton* button = ShownButton(shell, id);
        if (button == nullptr) {
            state.SkipWithError(missing);
            break;
        }
        const int seen = painted.Count();
        const PaintedFrames::Clock::time_point start = PaintedFrames::Clock::now();
        QTest::mouseClick(button, Qt::LeftButton);
        if (!painted.WaitBeyond(seen, std::chrono::milliseconds(2000))) {
            state.SkipWithError("the row scene was not painted");
            break;
        }
        times.push_back(std::chrono::duration<double, std::milli>(painted.LastEnd() - start).count());
        SettleEvents();
    }
    return times;
}

}
