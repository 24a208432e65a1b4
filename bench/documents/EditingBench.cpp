// The editing session on large labels: one edit (copy, change, scene rebuild, history entry), undo
// of 128 steps, and a safe save of a 10 MB document. The scene source here builds nothing, so the
// figures are the session's own cost; the real scene builder adds its time on top.
// Run: build/bin/bench_documents
#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "documents/editing/EditableDocument.h"
#include "documents/host/DocumentsHost.h"
#include "support/SampleLabels.h"
#include "support/ShippedPolicy.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;

class NoScenes final : public Tamsel::SceneSource {
public:
    std::unique_ptr<Tamsel::DocumentScene> Build(const std::shared_ptr<const Json>&, const Tamsel::ElementChanges*) override
    {
        return std::make_unique<Tamsel::DocumentScene>();
    }
    void CheckBarcode(const Json&) override { }
};

// A private data root in a fresh temporary folder and the storage layer configured as at start.
const std::filesystem::path& DataRoot()
{
    static const std::filesystem::path root = [] {
        char pattern[] = "/tmp/zq-bench-XXXXXX";
        const std::filesystem::path folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        TestSupport::InstallShippedPolicy();
        Tamsel::DocumentsHost::Configure([](const Tamsel::DiagnosticRecord&) {},
            [](const Json& document) {
                Orvane::Core::DocumentValues::Validate(
                    document, [](const Json& image) { Orvane::Rendering::MediaRules::ValidateHeader(image); });
            });
        return folder;
    }();
    return root;
}

std::unique_ptr<Tamsel::EditableDocument> Session(const Json& document)
{
    DataRoot();
    auto session = std::make_unique<Tamsel::EditableDocument>(std::make_shared<NoScenes>());
    session->New(document, true);
    return session;
}

void MoveLastElement(Json& document)
{
    auto& element = document["elements"].back();
    element["xMM"] = element["xMM"].get<double>() + 0.1;
}

void OneEdit(benchmark::State& state)
{
    const auto session = Session(SampleLabels::Document(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        session->Edit(MoveLastElement);
    }
}

// The history keeps 128 steps only while they fit in 64 MiB (each step is charged four times its
// compact size), so the label is one of 100 elements; larger labels keep fewer steps.
void UndoOf128Steps(benchmark::State& state)
{
    const auto session = Session(SampleLabels::Document(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        for (int step = 0; step < 128; ++step) {
            session->Edit(MoveLastElement);
        }
        if (session->UndoCount() != 128) {
            state.SkipWithError("the history did not keep 128 steps");
            break;
        }
        state.ResumeTiming();
        while (session->CanUndo()) {
            session->Undo();
        }
    }
}

void SaveOf10Megabytes(benchmark::State& state)
{
    // About 10 MB of indented text: 1,000 elements whose texts carry the bulk.
    const auto session = Session(SampleLabels::Document(1'000, 10'000'000 / SampleLabels::TextElementsPer(1'000)));
    const Tamsel::Paths::Selection target((DataRoot() / "label.ov").string(), true);
    for (auto _ : state) {
        session->Edit(MoveLastElement);
        session->Save(target);
    }
}

BENCHMARK(OneEdit)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoOf128Steps)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveOf10Megabytes)->Unit(benchmark::kMillisecond);

}
