// Typing on the crowded label of 1,000 elements, offscreen: one character typed into a text whose
// frame follows it, to the painted window (the frame's preview, the editor and the canvas).
// Goal: within 16 ms.
// Run: build/bin/bench_authoring --benchmark_filter=InlineKeystroke
#include "support/Guids.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"
#include "support/ThousandElementLabel.h"

#include "editor/StageEditor.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/inline/InlineTyping.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

void BM_InlineKeystrokeInAnAutomaticFrame(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    auto& author = shell.Author();
    const std::string id = TestSupport::Guid(TestSupport::ThousandElementLabelText + 1);
    author.Select(id);
    author.EditSelected([](Orvane::Core::Json& element) { element["frameAuto"] = true; });
    // The opening's own work first: its last step gives the canvas the focus, which ends typing.
    for (int turn = 0; turn < 5; ++turn) {
        BenchSupport::SettleEvents();
    }
    shell.Typing().Begin(id);
    BenchSupport::SettleEvents();
    const QPointer<Tamsel::InlineTextEditor> editor = shell.Typing().Editor();
    if (editor == nullptr) {
        state.SkipWithError("no editor");
        return;
    }
    std::vector<double> times;
    int typed = 0;
    for (auto _ : state) {
        if (!editor) {
            state.SkipWithError("the typing ended");
            return;
        }
        // Letters, and a backspace now and then, so that the text stays short.
        const bool back = ++typed % 8 == 0;
        QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier, back ? QString() : QStringLiteral("а"));
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(editor, &press);
        shell.repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        BenchSupport::SettleEvents();
    }
    shell.Typing().End(true);
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_InlineKeystrokeInAnAutomaticFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// A drag on the colour wheel previews its colour on 100 selected elements: the paint preview and
// the painted canvas. Goal: within 16 ms.
void BM_ColourPreviewOfAHundredSelected(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    auto& author = shell.Author();
    std::vector<std::string> ids;
    for (int n = 1; n <= 100; ++n) {
        ids.push_back(TestSupport::Guid(n));
    }
    author.SelectSet(ids);
    BenchSupport::SettleEvents();
    author.BeginPaintPreview();
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        const double red = (++step % 50) / 50.0;
        const auto start = std::chrono::steady_clock::now();
        author.PreviewPaint([&](Orvane::Core::Json& document) {
            for (Orvane::Core::Json& element : document["elements"]) {
                if (std::find(ids.begin(), ids.end(), element.value("id", std::string())) != ids.end()) {
                    element["stroke"] = {{"r", red}, {"g", 0.2}, {"b", 0.4}, {"a", 1.0}};
                }
            }
        });
        shell.Canvas().repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    author.EndPaintPreview(true);
    author.Select(std::nullopt);
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_ColourPreviewOfAHundredSelected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}
