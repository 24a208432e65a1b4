// The editor engine on a crowded label of 1,000 elements, as one pointer move and one edit use it:
// a drag preview (document copy and whole scene), the reads a pointer move makes, one property
// edit and one undo. The canvas needs each inside one 16 ms frame.
// Run: build/bin/bench_editor
#include "support/Guids.h"
#include "support/ThousandElementLabel.h"

#include "appcore/services/ProgramServices.h"
#include "editor/StageEditor.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;

// One stage over the crowded label, its text in the middle of the page selected, made once: the
// program's services as the program starts them, a private data root.
Tamsel::StageEditor& Stage()
{
    static Tamsel::StageEditor* const stage = [] {
        char pattern[] = "/tmp/zq-bench-XXXXXX";
        const std::filesystem::path folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        static const Tamsel::ProgramServices services;
        const Json document = TestSupport::ThousandElementLabel();
        auto* made = new Tamsel::StageEditor(std::make_shared<Tamsel::TextShaper>());
        made->Document()->New(document, false);
        made->Select(TestSupport::Guid(TestSupport::ThousandElementLabelText + 1));
        return made;
    }();
    return *stage;
}

void PreviewMove(benchmark::State& state)
{
    Tamsel::StageEditor& stage = Stage();
    const std::uint64_t token = stage.BeginGesture();
    int step = 0;
    for (auto _ : state) {
        // A pointer move of a tenth of a millimetre, back and forth over 2 mm.
        if (!stage.PreviewMove(token, 0.1 * (1 + step++ % 20), 0)) {
            state.SkipWithError("the preview was refused");
            break;
        }
    }
    stage.CancelGesture(false);
    // What the label's elements hold in the session's caches: a cache smaller than that misses on
    // every element of every preview.
    for (const auto& use : stage.Shaper()->Session().Usage()) {
        state.counters[std::string(use.Name) + " KiB"] = static_cast<double>(use.Bytes) / 1024;
    }
}
BENCHMARK(PreviewMove)->Unit(benchmark::kMillisecond);

void PointerMoveReads(benchmark::State& state)
{
    Tamsel::StageEditor& stage = Stage();
    const std::uint64_t token = stage.BeginGesture();
    stage.PreviewMove(token, 0.5, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stage.Elements().size());
        benchmark::DoNotOptimize(stage.Selection().size());
        benchmark::DoNotOptimize(stage.VisibleElements().size());
        benchmark::DoNotOptimize(stage.VisibleScene());
    }
    stage.CancelGesture(false);
}
BENCHMARK(PointerMoveReads)->Unit(benchmark::kMicrosecond);

void EditProperty(benchmark::State& state)
{
    Tamsel::StageEditor& stage = Stage();
    int step = 0;
    for (auto _ : state) {
        stage.Property("name", Json("Имя " + std::to_string(step++ % 2)));
    }
}
BENCHMARK(EditProperty)->Unit(benchmark::kMillisecond);

void Undo(benchmark::State& state)
{
    Tamsel::StageEditor& stage = Stage();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.Property("name", Json("Отмена " + std::to_string(step++ % 2)));
        state.ResumeTiming();
        stage.History(false);
    }
}
BENCHMARK(Undo)->Unit(benchmark::kMillisecond);

}
