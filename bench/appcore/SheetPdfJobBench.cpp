// The sheet job as a new user runs it: a table of distinct products (Cyrillic name, price, EAN-13 or
// Data Matrix) fixed into a 52 × 29.5 mm label with column variables, 40 labels on each A4 page,
// exported as one PDF the way the sheet export does it (every page from the sheet rendering, every
// label through the scene builder, each page finished as PDF content by the worker that built it and
// appended by the PDF pipeline), its pages built on one worker thread or on one per core. Wall and
// CPU time, PDF bytes, peak memory; a refused export is reported with its reason and the pages it
// reached.
// Run one case per process, so that the peak memory is that case's own:
//   build/bin/bench_appcore --benchmark_filter='^SheetPdfJob/ean13/1000/1/'   (or .../cores/)
// With ZQ_SHEET_JOB_OUT set to a folder, the rows go there as <kind>-<rows>.csv (for other label
// programs) and the PDF as <kind>-<rows>.pdf; scripts/bench-glabels runs gLabels on the same rows.
#include "rendering/SceneConstructionLabels.h"
#include "support/FortyUpSheet.h"
#include "support/ProductRows.h"

#include "appcore/sheets/SheetPdfPageBatch.h"
#include "core/document/DocumentFields.h"
#include "rendering/pdf/OutputFormats.h"
#include "sheet/SheetLayout.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orvane::Core::Json;
using ProductRows::Code;
namespace Labels = ConstructionTests::Labels;

using BenchSupport::FortyUpA4;
using BenchSupport::LabelsPerPage;

Json ColumnVariable(int n, const std::string& column)
{
    return Json {{"id", ConstructionTests::Guid(100 + n)}, {"name", column}, {"kind", "column"}, {"column", column},
        {"sample", column}};
}

// The label: the name on top (wrapped, shrunk to its frame), the price, and the barcode. The same
// frames are written into the gLabels document by scripts/bench-glabels.
Json Label(Code code)
{
    ConstructionTests::InstallShippedPolicy();
    const auto& headers = ProductRows::Headers();
    Json name = Labels::Styled(
        ConstructionTests::TextElement(1, "{" + headers[0] + "}", 1.5, 1, 49, 7.5), 9, "Inter-SemiBold", "center");
    name["shrinkToFit"] = true;
    Json price = code == Code::Ean13
        ? Labels::Styled(ConstructionTests::TextElement(2, "{" + headers[1] + "}", 1.5, 9, 49, 5.5), 12,
            "Inter-SemiBold", "center")
        : Labels::Styled(ConstructionTests::TextElement(2, "{" + headers[1] + "}", 1.5, 13, 32, 8), 14,
            "Inter-SemiBold");
    price["wraps"] = false;
    Json barcode = code == Code::Ean13
        ? ConstructionTests::BarcodeElement(3, "ean13", "{" + headers[2] + "}", 9, 15, 34, 13.5)
        : ConstructionTests::BarcodeElement(3, "dataMatrix", "{" + headers[2] + "}", 35, 10.5, 15.5, 15.5);
    if (code == Code::DataMatrix) {
        barcode["showHumanReadable"] = false;
    }
    Json label = ConstructionTests::With(ConstructionTests::Document(52, 29.5), {name, price, barcode});
    label["variables"] = Json::array();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        label["variables"].push_back(ColumnVariable(int(i), headers[i]));
    }
    return label;
}

// Page `page` of the job: the next 40 rows, each fixed into its own copy of the label.
Json Sheet(const Json& format, const Orvane::Core::DocumentFields::DocumentPtr& label,
    const std::vector<ProductRows::Row>& table, std::int32_t page)
{
    Json sheet = Orvane::SheetComposition::SheetLayout::Empty(format);
    const std::size_t first = std::size_t(page) * LabelsPerPage;
    for (std::size_t row = first; row < std::min(table.size(), first + LabelsPerPage); ++row) {
        const auto filled = Orvane::Core::DocumentFields::FixColumns(label, ProductRows::Headers(), table[row]);
        sheet["placements"][std::to_string(row - first)]
            = Json {{"id", "label-" + std::to_string(row)}, {"document", *filled}};
    }
    return sheet;
}

// The application runs the page-box correction off its event loop's thread; a worker joined at
// once does the same here.
class JoiningScheduler final : public Orvane::Rendering::IPdfScheduler {
public:
    void Yield() override { }
    void RunInBackground(const std::function<void()>& work) override
    {
        std::exception_ptr failure;
        std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }).join();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

// The temporary PDF goes into the private data root, here in a fresh folder for the run.
class PrivateDataRoot {
public:
    PrivateDataRoot()
    {
        char pattern[] = "/tmp/zq-sheet-job-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder_ = pattern;
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        // The start sequence makes the root; the export makes its runtime folders below it.
        std::filesystem::create_directory(folder_ / "Ziver Quorin");
    }
    ~PrivateDataRoot() { std::filesystem::remove_all(folder_); }

private:
    std::filesystem::path folder_;
};

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void WriteFile(const std::filesystem::path& path, const void* bytes, std::size_t size)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
}

void SheetPdfJob(benchmark::State& state, Code code, std::int32_t rows, std::int32_t threads)
{
    const PrivateDataRoot dataRoot;
    const std::string kind = code == Code::Ean13 ? "ean13" : "datamatrix";
    const auto label = std::make_shared<const Json>(Label(code));
    const std::vector<ProductRows::Row> table = ProductRows::Table(rows, code);
    const char* outFolder = std::getenv("ZQ_SHEET_JOB_OUT");
    const std::filesystem::path out = outFolder != nullptr ? outFolder : "";
    if (!out.empty()) {
        const std::string csv = ProductRows::Csv(table);
        WriteFile(out / (kind + "-" + std::to_string(rows) + ".csv"), csv.data(), csv.size());
    }
    const Json format = FortyUpA4();
    const std::int32_t pages = (rows + LabelsPerPage - 1) / LabelsPerPage;
    // What each captured page weighs as JSON, for the sheet capture's 16 MiB.
    state.counters["page_json_KiB"] = double(Sheet(format, label, table, 0).dump().size()) / 1024;

    JoiningScheduler scheduler;
    std::int32_t pagesDone = 0;
    std::size_t pdfBytes = 0;
    for (auto _ : state) {
        try {
            Tamsel::SheetPdfPageBatch batch(
                0, pages, [&](std::int32_t page) { return Sheet(format, label, table, page); }, true,
                {.Threads = threads});
            const std::vector<unsigned char> pdf = Tamsel::OutputFormats::PDFPagesAsync(
                pages, [&](std::int32_t page) { return batch.Page(page); }, scheduler, {},
                [&](std::int32_t done) { pagesDone = done; });
            pdfBytes = pdf.size();
            if (!out.empty()) {
                WriteFile(out / (kind + "-" + std::to_string(rows) + ".pdf"), pdf.data(), pdf.size());
            }
        } catch (const std::exception& failure) {
            const std::string reason = std::string(failure.what()) + " after " + std::to_string(pagesDone) + " of "
                + std::to_string(pages) + " pages, no PDF; peak " + std::to_string(int(PeakMiB())) + " MiB";
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    state.counters["pages"] = pages;
    state.counters["threads"] = threads;
    state.counters["labels/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pdf_bytes"] = double(pdfBytes);
    state.counters["pdf_MiB"] = double(pdfBytes) / 1048576;
    state.counters["peak_rss_MiB"] = PeakMiB();
}

const bool registered = [] {
    for (const Code code : {Code::Ean13, Code::DataMatrix}) {
        for (const std::int32_t rows : {1000, 10'000}) {
            // One worker, a sweep of a few, and one per core.
            for (const std::int32_t threads : {1, 2, 4, 8, 0}) {
                const std::string name = std::string("SheetPdfJob/") + (code == Code::Ean13 ? "ean13/" : "datamatrix/")
                    + std::to_string(rows) + "/" + (threads == 0 ? "cores" : std::to_string(threads));
                benchmark::RegisterBenchmark(
                    name.c_str(), SheetPdfJob, code, rows, threads == 0 ? Tamsel::BatchThreads::Cores() : threads)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MeasureProcessCPUTime()
                    ->Iterations(1);
            }
        }
    }
    return true;
}();

}
