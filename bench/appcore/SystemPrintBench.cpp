// 25 A4 pages of 40 distinct labels (52 × 29.5 mm: a Cyrillic name, a price, an EAN-13 or a Data
// Matrix) through the system route, at 300 and 600 dpi: every page built, drawn in bands and
// streamed as CUPS raster through a private cupsd to a 127.0.0.1 listener that counts the bytes.
// Pages per second, bytes received, and the peak memory after the first, fifth and last page, which
// stays flat when nothing holds more than a band. The same pages as PDF: bench_rendering's PdfSheet/25.
// Run one case per process, so that the peak is that case's own:
//   build/bin/bench_appcore --benchmark_filter='^SystemPrintSheets/600/0'
#include "support/PrivateCupsServer.h"
#include "support/TcpByteListener.h"
#include "rendering/SheetLabelPages.h"

#include "appcore/systemprint/WindowsPrint.h"
#include "platform/spooler/CupsSpooler.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t Pages = 25;

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

Tamsel::SoftwarePrintPlan A4Plan()
{
    std::vector<Tamsel::PrintPagePlan> pages(std::size_t(Pages),
        Tamsel::PrintPagePlan {.WidthMM = SheetLabelPages::PageWidthMM, .HeightMM = SheetLabelPages::PageHeightMM});
    return {.Pages = std::make_shared<const std::vector<Tamsel::PrintPagePlan>>(std::move(pages)), .Purpose = "sheets"};
}

void SystemPrintSheets(benchmark::State& state)
{
    const auto dpi = std::int32_t(state.range(0));
    const auto kind = state.range(1) == 0 ? SheetLabelPages::Code::Ean13 : SheetLabelPages::Code::DataMatrix;
    std::string whyNot;
    const auto server = PrivateCupsServer::Start(whyNot);
    if (!server) {
        state.SkipWithError(("no private cupsd: " + whyNot).c_str());
        return;
    }
    TcpByteListener listener(0, TcpByteListener::Keeping::CountOnly);
    const std::string queue = "bench-sheets-" + std::to_string(dpi);
    PrivateCupsServer::Ppd ppd;
    ppd.Filters = {PrivateCupsServer::Ppd::PassThrough("application/vnd.cups-raster")};
    ppd.DefaultResolution = std::to_string(dpi) + "dpi";
    ppd.PaperDimension = "595 842";
    ppd.ImageableArea = "12 12 583 830";
    server->AddPpdQueue(queue, listener.SocketUri(), ppd);
    Orvane::Platform::CupsSpooler spooler;
    const Tamsel::SoftwarePrintPlan plan = A4Plan();

    std::vector<double> peaks;
    double building = 0;
    std::size_t received = 0;
    std::size_t delivery = 0;
    for (auto _ : state) {
        SheetLabelPages::Builder builder;
        peaks.clear();
        building = 0;
        const auto page = [&](std::int32_t index) {
            peaks.push_back(PeakMiB());
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::unique_ptr<Tamsel::Scene>> labels;
            for (int cell = 0; cell < SheetLabelPages::PerPage; ++cell) {
                labels.push_back(builder.Label(SheetLabelPages::ValuesOf(
                    std::uint64_t(index) * SheetLabelPages::PerPage + std::uint64_t(cell), kind)));
            }
            auto scene = SheetLabelPages::Builder::Page(
                [&](int cell) -> const Tamsel::Scene& { return *labels[std::size_t(cell)]; });
            building += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return scene;
        };
        Tamsel::PrintAdapters::WindowsPrint::Silent(spooler, queue, plan, page, {});
        const auto size = listener.WaitForDeliverySize(delivery++, 600s);
        if (!size) {
            state.SkipWithError("the listener received nothing within 10 minutes");
            return;
        }
        received = *size;
    }
    peaks.push_back(PeakMiB());
    state.counters["pages_per_s"] = benchmark::Counter(Pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["build_s"] = building;
    state.counters["received_MiB"] = double(received) / 1048576;
    state.counters["received_per_page_KiB"] = double(received) / 1024 / Pages;
    state.counters["peak_after_1_MiB"] = peaks[1];
    state.counters["peak_after_5_MiB"] = peaks[5];
    state.counters["peak_after_25_MiB"] = peaks.back();
}
BENCHMARK(SystemPrintSheets)->ArgsProduct({{300, 600}, {0, 1}})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}
