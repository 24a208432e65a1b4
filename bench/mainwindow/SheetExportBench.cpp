// Sheet export of 1,000 labels (25 A4 pages of 40, 52 × 29.5 mm) with a counter and a marking code
// taken from a store of 1,000 codes: the sheets numbered, then one PDF (goal: within 15% of
// bench_appcore's SheetPdfJob/datamatrix/1000/cores, which writes the same pages unnumbered), or
// one PNG per sheet at 300 dpi through the sealed run (goal: peak memory of about one sheet,
// at most 150 MiB). Run one case per process, so that the peak memory is that case's own:
//   build/bin/bench_mainwindow --benchmark_filter='^SheetExport/pdf'   (or 'png')
#include "support/EditorLabels.h"
#include "support/FortyUpSheet.h"
#include "support/RoutedApplication.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/services/ProgramServices.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/SheetNumbering.h"
#include "mainwindow/output/sheets/RasterSheets.h"
#include "mainwindow/output/sheets/SheetPdf.h"
#include "rendering/session/TextShaper.h"
#include "sheet/SheetLayout.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using SheetClock = std::chrono::steady_clock;

// Must stay a whole multiple of LabelsPerPage: 1000 / 40 gives 25 full sheets, while a remainder
// would be cut by the integer division in SheetRun, leaving codes in the store that no label
// takes.
constexpr int Labels = 1000;

// The peak is a high-water mark for the whole process and never falls, so it also covers the setup
// in SheetRun and whatever ran earlier in the same process. Linux gives ru_maxrss in KiB, hence
// the division by 1024.
double SheetPeakMib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(SheetClock::time_point since) { return std::chrono::duration<double>(SheetClock::now() - since).count(); }

// The counter "Номер" in a text beside a Data Matrix of the marking-code field "Код".
Json MarkedLabel(const std::string& gtin)
{
    Json matrix = TestSupport::NewElement("gs1DataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    // The braces refer to a variable by its name, so this must match the "Код" entry declared in
    // the label's variables below.
    matrix["barcodeValue"] = "{Код}";
    matrix["xMM"] = 32;
    matrix["yMM"] = 5;
    matrix["widthMM"] = 18;
    // The matrix ends at 32 + 18 = 50 mm across and 5 + 18 = 23 mm down, inside the 52 × 29.5 mm
    // label.
    matrix["heightMM"] = 18;
    Json label = TestSupport::Label(52, 29.5, {TestSupport::Text(2, 2, 4, 28, 10, "№ {Номер}"), matrix});
    label["title"] = "Партия";
    label["variables"] = Json::array({{{"id", "3c1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"kind", "counter"}, {"name", "Номер"},
                                          {"start", 1}, {"step", 1}, {"digits", 4}},
        {{"id", "4d2f3e5a-6b7c-4d8e-9f0a-1b2c3d4e5f60"}, {"kind", "honestSign"}, {"name", "Код"}, {"gtin", gtin}}});
    return label;
}

// A profile with a store of exactly the codes the run takes, and the 25 sheets before numbering.
class SheetRun {
public:
    // The members are already built when this body runs, so the application, the services and the
    // profile folder exist before the store is filled.
    SheetRun()
    {
        TestSupport::InstallShippedPolicy();
        const std::string gtin = "04607004650642";
        std::vector<std::string> codes;
        for (int n = 1; n <= Labels; ++n) {
            const std::string number = std::to_string(n);
            // The serial is padded to six digits to keep one length: n = 42 gives S000042. A
            // number of more than six digits would make the unsigned subtraction wrap around. The
            // \x1d separator ends the variable-length serial, and the literal is split after it
            // because the hex escape would otherwise swallow the digits of "93".
            codes.push_back("01" + gtin + "21S" + std::string(6 - number.size(), '0') + number + "\x1d" "93Ab1c");
        }
        const Tamsel::HonestStoreCodeRules rules;
        const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
            [] { return std::string("PC-1"); }};
        Tamsel::HonestCodeStore(profile.Path("honest-codes.json"), services).Import("codes.txt", codes, {});
        const Json format = BenchSupport::FortyUpA4();
        const Json label = MarkedLabel(gtin);
        for (int page = 0; page < Labels / BenchSupport::LabelsPerPage; ++page) {
            Json sheet = Orvane::SheetComposition::SheetLayout::Empty(format);
            for (int cell = 0; cell < BenchSupport::LabelsPerPage; ++cell) {
                // Cells are keyed by their index as text, "0" to "39". All placements hold the
                // same document, and only the id differs, so any difference between labels comes
                // from the numbering.
                sheet["placements"][std::to_string(cell)] = Json {{"id", Orvane::Core::GuidText::New()}, {"document", label}};
            }
            unnumbered.push_back(std::move(sheet));
        }
        window.resize(200, 100);
        window.show();
    }

    // Each call of the returned function opens a new numbering over the profile and changes the
    // given sheets in place, so callers pass a copy. The folder is captured by value, and the
    // numbering is handed back because the PDF case publishes with the same run that numbered its
    // sheets.
    Tamsel::RasterSheets::NumberSheets Numbering() const
    {
        return [folder = profile.Path()](std::vector<Json>& sheets) {
            auto numbering = std::make_unique<Tamsel::OutputNumbering>(folder);
            Tamsel::SheetNumbering::Number(numbering->Run(), sheets);
            return numbering;
        };
    }

    // First: the private data root and the application come before any path below it.
    QApplication& application = BenchSupport::RoutedApplication();
    const Tamsel::ProgramServices programServices;
    const TempFolder profile {Tamsel::Paths::At("runtime") + "/sheet-export-bench-" + Orvane::Core::GuidText::NewCompact(), {}};
    const TempFolder out;
    std::vector<Json> unnumbered;
    QWidget window;
};

void BM_SheetExportPdf(benchmark::State& state)
{
    SheetRun run;
    for (auto _ : state) {
        const auto started = SheetClock::now();
        // The copy keeps the run's own sheets unnumbered; its cost counts in number_ms, as the
        // clock has already started.
        std::vector<Json> sheets = run.unnumbered;
        const std::unique_ptr<Tamsel::OutputNumbering> numbering = run.Numbering()(sheets);
        const double numberSeconds = Seconds(started);
        const auto rendering = SheetClock::now();
        const std::vector<unsigned char> pdf = Tamsel::SheetPdf::Bytes(sheets, [](std::int32_t) {}, {});
        const double pdfSeconds = Seconds(rendering);
        const Tamsel::Paths::Selection target(run.out.Path("Листы.pdf"), true);
        const auto writing = SheetClock::now();
        // Publishing gets the run that numbered these sheets, so the numbering has to outlive the
        // rendering.
        if (Tamsel::ZiverFileExport::WritePrepared(numbering->Run(), target, pdf) != Tamsel::PublicationState::Published) {
            state.SkipWithError("the PDF was not published");
            return;
        }
        state.counters["number_ms"] = numberSeconds * 1000;
        state.counters["pdf_ms"] = pdfSeconds * 1000;
        state.counters["publish_ms"] = Seconds(writing) * 1000;
        state.counters["total_ms"] = Seconds(started) * 1000;
        state.counters["pdf_MiB"] = double(pdf.size()) / 1048576;
    }
    state.counters["labels"] = Labels;
    state.counters["peak_rss_MiB"] = SheetPeakMib();
}
// One iteration, since the store is filled once, with one code per label. Real time is reported
// because CPU time of the main thread would miss work done on other threads.
BENCHMARK(BM_SheetExportPdf)->Name("SheetExport/pdf/1000")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetExportPng(benchmark::State& state)
{
    SheetRun run;
    for (auto _ : state) {
        const auto started = SheetClock::now();
        Tamsel::RasterSheets::Plan plan;
        plan.Unnumbered = run.unnumbered;
        // The plan carries both forms: the sheets as they were, and a copy that the next line
        // numbers in place.
        plan.Sheets = plan.Unnumbered;
        run.Numbering()(plan.Sheets);
        std::vector<std::int32_t> indices(plan.Sheets.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Sheet indices count from 0, so 25 sheets give 0 to 24 and one target each.
            indices[i] = std::int32_t(i);
        }
        plan.Targets = Tamsel::RasterSheets::Targets(run.out.Path(), indices, "png");
        plan.Format = "png";
        plan.Dpi = 300;
        // Read before the export so that its own growth can be told from the setup's: if both
        // readings are equal, the export never rose above the earlier peak.
        const double before = SheetPeakMib();
        auto written = std::make_shared<std::vector<std::string>>();
        // Blocks until the export task has finished while Qt events keep being handled. The plan
        // is moved in and must not be read afterwards; the list of written files is shared, so it
        // can still be counted here.
        QCoro::waitFor(Tamsel::RasterSheets::WriteRasterSheets(&run.window, std::move(plan), run.Numbering(),
            std::make_shared<Tamsel::TextShaper>(), [](std::int32_t) {}, {}, written));
        // Counted from before the plan was made, so files_per_s includes copying and numbering the
        // sheets as well as writing them.
        const double seconds = Seconds(started);
        state.counters["files"] = double(written->size());
        state.counters["files_per_s"] = double(written->size()) / seconds;
        state.counters["peak_rss_MiB_before"] = before;
        state.counters["peak_rss_MiB"] = SheetPeakMib();
        // The goal is only reported beside the measured peak; exceeding it does not fail the
        // benchmark.
        state.counters["goal_peak_MiB"] = 150;
    }
}
BENCHMARK(BM_SheetExportPng)->Name("SheetExport/png/300dpi")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}
