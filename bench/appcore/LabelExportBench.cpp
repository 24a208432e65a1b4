// The label export of the crowded 1,000-element label as PDF and as PNG at 600 dpi: the formats alone
// (scene and bytes) beside the whole numbered export (a counter taken, the export copy, the barcode
// check at the resolution, the scene and bytes, the file written and its number accounted); and the
// counter settings' checks and preview of one keystroke.
// Run: build/bin/bench_appcore --benchmark_filter='LabelExport|CounterForm'
// The numbering's cost is the ratio of LabelExportNumbered/<format> to LabelExportFormatsAlone/<format>.
#include "support/ThousandElementLabel.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/numbering/PictureMarks.h"
#include "appcore/output/CounterForm.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/preflight/BarcodePreflight.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/Json.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Orvane::Core::Json;

// Times the way from one numbered label to file bytes, bare and with its numbering, and the checks
// of a counter's entries. The run's argument picks the format, 0 for PDF and anything else for
// PNG, and one shaper serves all iterations of a run. In the numbered export the stores live for
// the whole run while a FieldNumbering is made for each export; it prepares the copy first, the
// check and the bytes use that copy, and the same object accounts for the written file last.
const char* ExportFormat(std::int64_t index) { return index == 0 ? "pdf" : "png"; }

// The crowded label with its first text showing a counter's number.
std::shared_ptr<const Json> NumberedCrowdedLabel()
{
    Json label = TestSupport::ThousandElementLabel();
    label["variables"] = Json::array({{{"id", "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"}, {"kind", "counter"}, {"name", "Номер"},
        {"start", 1}, {"step", 1}, {"digits", 6}}});
    for (Json& element : label["elements"]) {
        // An element without a kind counts as an empty one and is passed over. The braces below
        // must hold the variable's exact name.
        if (element.value("kind", "") == "text") {
            element["text"] = "№ {Номер}";
            break;
        }
    }
    return std::make_shared<const Json>(std::move(label));
}

void BM_LabelExportFormatsAlone(benchmark::State& state)
{
    const auto label = NumberedCrowdedLabel();
    const auto shaper = std::make_shared<Tamsel::TextShaper>();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::unique_ptr<Tamsel::Scene> scene = Tamsel::SceneBuilder::BuildForPrint(label, shaper.get());
        // Assigned, not summed, so the counter shows the size of one output however many
        // iterations run.
        bytes = Tamsel::OutputFormats::Bytes(*scene, ExportFormat(state.range(0)), 600).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LabelExportFormatsAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LabelExportNumbered(benchmark::State& state)
{
    // The process id keeps parallel runs apart. The PDF and PNG runs of one process share this
    // name, so the removal at the end is what gives the second run empty stores.
    const auto folder = std::filesystem::temp_directory_path() / ("bench_label_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::FieldCounterStore counters((folder / "field-counters.json").string());
    // The services carry the address of counters, so counters is declared first and is destroyed
    // after the code store.
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("bench"); }, Tamsel::CrossProcessLock::Waiting::System(), &counters};
    Tamsel::HonestCodeStore codes((folder / "honest-codes.json").string(), services);
    const Tamsel::PictureMarks pictures;
    const Tamsel::ReprintDocs docs(Tamsel::HonestCodeVault::Object(), codes);
    const auto label = NumberedCrowdedLabel();
    const auto shaper = std::make_shared<Tamsel::TextShaper>();
    const std::string format = ExportFormat(state.range(0));
    // The path is the same in every iteration, so from the second export on the target already
    // exists.
    const Tamsel::Paths::Selection target((folder / ("label." + format)).string(), true);
    for (auto _ : state) {
        Tamsel::FieldNumbering numbering(counters, codes, pictures, docs);
        const auto exported = Tamsel::ZiverFileExport::Prepare(label, std::nullopt, numbering, shaper.get());
        // Checked at the 600 dpi that the bytes are made for. The issues found are not looked at,
        // so they cost time but never stop the run.
        benchmark::DoNotOptimize(Tamsel::BarcodePreflight::Issues(exported, 600, shaper));
        const std::unique_ptr<Tamsel::Scene> scene = Tamsel::SceneBuilder::BuildForPrint(exported, shaper.get());
        const std::vector<unsigned char> bytes = Tamsel::OutputFormats::Bytes(*scene, format, 600);
        if (Tamsel::ZiverFileExport::WritePrepared(numbering, target, bytes) != Tamsel::PublicationState::Published) {
            // A break, not a return, so the folder is still removed.
            state.SkipWithError("the export was not published");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LabelExportNumbered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_CounterFormKeystroke(benchmark::State& state)
{
    const std::vector<std::string> others {"Дата", "Время", "Цена", "Артикул"};
    Tamsel::CounterForm::Entries entries {.Name = "Номер", .Start = "1", .Step = "1", .Digits = "6", .Next = "12345"};
    int typed = 0;
    for (auto _ : state) {
        // The remainder is taken before the sum, so the entry runs 12346 to 12354, then 12345, and
        // starts over. Each iteration therefore sees a text that differs from the one before.
        entries.Next = std::to_string(12345 + ++typed % 10);
        benchmark::DoNotOptimize(Tamsel::CounterForm::Check(entries, others));
        benchmark::DoNotOptimize(Tamsel::CounterForm::Preview(entries, others));
    }
}
BENCHMARK(BM_CounterFormKeystroke)->Unit(benchmark::kMicrosecond);

}
