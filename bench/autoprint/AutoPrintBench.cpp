// 10,000 distinct labels (one CSV row each, its text bound to the row's column) printed unattended:
// in this process through AutoPrintFile::Print, also with a counter and a marking code per label
// taken from a store of 100,000 codes, and through `ziver-quorin print` served by a running copy of
// the program, all through a private cupsd raw queue to a 127.0.0.1 listener.
#include "appcore/CodeStoreTestSupport.h"
#include "appcore/ZiverPrinterRouteTestSupport.h"
#include "support/AutoPrintLabel.h"
#include "support/AutoPrintProgram.h"
#include "support/PrivateCupsServer.h"
#include "support/TcpByteListener.h"

#include "appcore/autoprint/AutoPrintFile.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/targets/PrintAdapters.h"
#include "core/text/GuidText.h"
#include "documents/host/DocumentsConfiguration.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t Labels = 10'000;
// Batches of 500 distinct labels: one CUPS job, one delivery, each.
constexpr std::int32_t Deliveries = Labels / 500;
constexpr const char* Queue = "bench-auto";
// A short label at the profile's top speed keeps the serving copy's pacing, which waits for the
// printer between batches, to a few minutes.
constexpr double WidthMm = 40;
constexpr double HeightMm = 6;

using ZiverPrinterRouteTestSupport::ManualTime;

// One cupsd, listener, program folder, label and data file for both routes. The benchmark
// process shares the program's data root, so both print with the same printer settings.
struct Bench {
    std::string whyNot;
    std::unique_ptr<PrivateCupsServer> server = PrivateCupsServer::Start(whyNot);
    TcpByteListener listener {0, TcpByteListener::Keeping::CountOnly};
    AutoPrintProgram program;
    TempFolder work;
    const std::string label = work.Path("label.ov");
    const std::string data = work.Path("labels.csv");
    const std::string single = work.Write("one.csv", "SKU,N\nWARM-UP,0\n");
    std::size_t nextDelivery = 0;
    std::optional<double> inProcessRate;

    Bench()
    {
        if (!server) {
            return;
        }
        // Before anything asks for the data root: it is computed once per process.
        setenv("XDG_DATA_HOME", program.DataHome().c_str(), 1);
        // As the program configures the storage layer when it starts: label documents are validated.
        Tamsel::DocumentsConfiguration::Configure();
        server->AddQueue(Queue, listener.SocketUri());
        AutoPrintLabel::SavePrinter(program.Root(), Queue, AutoPrintLabel::Profile(WidthMm, HeightMm, true));
        AutoPrintLabel::Write(label, AutoPrintLabel::Document(WidthMm, HeightMm, false));
        std::ofstream rows(data);
        rows << AutoPrintLabel::Column << ",N\n";
        for (std::int32_t i = 0; i < Labels; ++i) {
            rows << "BENCH-" << 100'000 + i << "," << i << "\n";
        }
    }

    // The bytes of the next `count` deliveries, or none when one did not arrive.
    std::optional<std::size_t> Delivered(std::size_t count)
    {
        std::size_t bytes = 0;
        for (std::size_t end = nextDelivery + count; nextDelivery < end; ++nextDelivery) {
            const std::optional<std::size_t> size = listener.WaitForDeliverySize(nextDelivery, 120s);
            if (!size) {
                return std::nullopt;
            }
            bytes += *size;
        }
        return bytes;
    }

    static Bench& Shared()
    {
        static Bench bench;
        return bench;
    }
};

double PeakMiB(long kibibytes) { return double(kibibytes) / 1024.0; }

// The serving copy's high-water mark of resident memory, from its status in /proc.
long ServingPeakKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// The earliest the serving copy can end: it hands the last batch over once the printer has a
// fifth of the one before still to print.
double PacedFloorSeconds()
{
    const Tamsel::ZiverPrinterRoute route {Queue, Queue, AutoPrintLabel::Profile(WidthMm, HeightMm, true), false};
    return (route.PrintTime(Labels - 500) - 0.2 * route.PrintTime(500)).count();
}

// The marking-code store of the numbered run, in the data root, with its sealing and rules.
struct NumberedStores {
    CodeStoreTests::FramingVault vault;
    CodeStoreTests::Gs1Rules rules;
    Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("bench"); }};
};

// One unattended print of the 10,000 rows with `label`; numbered with the stores when given.
void PrintInProcess(benchmark::State& state, const std::string& label, const NumberedStores* stores)
{
    Bench& bench = Bench::Shared();
    const auto time = std::make_shared<ManualTime>();
    Tamsel::PrintClock::Replace(time);
    Tamsel::AutoPrintPrinting printing;
    printing.Targets = [] { return Tamsel::PrintAdapters::Targets(); };
    printing.Transport = [] { return Tamsel::ZiverPrinterTransports::Create(); };
    printing.Catalog = std::make_shared<Tamsel::CatalogPrinters>();
    printing.OnUi = [](const std::function<void()>& work) { work(); };
    printing.Sleep = [&time](std::chrono::system_clock::duration pause) { time->Pass(pause); };
    printing.CodeStore = stores != nullptr ? &stores->services : nullptr;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Tamsel::AutoPrintResult result
            = Tamsel::AutoPrintFile::Print(printing, label, bench.data, Queue, 1, std::nullopt);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        const std::optional<std::size_t> delivered = bench.Delivered(Deliveries);
        if (result.Code != Tamsel::AutoPrinted || result.Labels != Labels || !delivered) {
            state.SkipWithError(("not printed: " + result.Message.value_or("the listener timed out")).c_str());
            break;
        }
        bytes = *delivered;
        const double rate = Labels / elapsed.count();
        if (stores == nullptr) {
            bench.inProcessRate = rate;
        } else if (bench.inProcessRate) {
            state.counters["plain/numbered"] = *bench.inProcessRate / rate;
        }
    }
    Tamsel::PrintClock::Replace(nullptr);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["labels/s"] = benchmark::Counter(double(Labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak RSS MiB"] = PeakMiB(usage.ru_maxrss);
    state.counters["bytes"] = double(bytes);
}

void InProcess(benchmark::State& state)
{
    if (!Bench::Shared().server) {
        state.SkipWithError(("no private cupsd: " + Bench::Shared().whyNot).c_str());
        return;
    }
    PrintInProcess(state, Bench::Shared().label, nullptr);
}
BENCHMARK(InProcess)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The same rows on a label with a counter and a marking code; the time includes taking,
// reserving and settling them, not the import of the codes.
void InProcessNumbered(benchmark::State& state)
{
    Bench& bench = Bench::Shared();
    if (!bench.server) {
        state.SkipWithError(("no private cupsd: " + bench.whyNot).c_str());
        return;
    }
    const NumberedStores stores;
    const Tamsel::HonestCodeStore store(Tamsel::HonestCodeStore::DefaultPath(), stores.services);
    std::vector<std::string> lines;
    for (int n = 1; n <= 100'000; ++n) {
        lines.push_back(CodeStoreTests::StoreCodeText(n));
    }
    store.Import("bench.txt", lines, {});
    const std::string label = bench.work.Path("numbered.ov");
    AutoPrintLabel::Write(label, AutoPrintLabel::Numbered(WidthMm, HeightMm, CodeStoreTests::StoreGtin));
    PrintInProcess(state, label, &stores);
}
BENCHMARK(InProcessNumbered)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void ThroughTheVerb(benchmark::State& state)
{
    Bench& bench = Bench::Shared();
    if (!bench.server) {
        state.SkipWithError(("no private cupsd: " + bench.whyNot).c_str());
        return;
    }
    // The serving copy is started beforehand, by a verb of its own.
    const auto warmUp = bench.program.Print(
        {"--ziver", bench.label, "--data", bench.single, "--printer", Queue}, std::chrono::minutes(2));
    const std::optional<int> copy = bench.program.ServingCopy();
    if (warmUp.Code != 0 || !copy || !bench.Delivered(1)) {
        state.SkipWithError(("no serving copy: " + warmUp.Errors).c_str());
        return;
    }
    std::size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::string jobId = "bench-" + Orvane::Core::GuidText::NewCompact();
        const auto start = Clock::now();
        const auto printed = bench.program.Print(
            {"--ziver", bench.label, "--data", bench.data, "--printer", Queue, "--job-id", jobId}, std::chrono::minutes(30));
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        const std::optional<std::size_t> delivered = bench.Delivered(Deliveries);
        if (printed.Code != 0 || !delivered) {
            state.SkipWithError(("not printed: " + printed.Errors).c_str());
            break;
        }
        bytes = *delivered;
        seconds = elapsed.count();
    }
    state.counters["labels/s"] = benchmark::Counter(double(Labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["serving peak RSS MiB"] = PeakMiB(ServingPeakKiB(*copy));
    state.counters["paced floor s"] = PacedFloorSeconds();
    state.counters["bytes"] = double(bytes);
    if (bench.inProcessRate && seconds > 0) {
        state.counters["in-process/verb"] = *bench.inProcessRate / (Labels / seconds);
    }
    bench.program.StopServing();
}
BENCHMARK(ThroughTheVerb)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}
