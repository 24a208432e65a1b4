// 1,000 distinct labels from document to the bytes a printer receives: the whole direct run through
// a private cupsd raw queue to a 127.0.0.1 listener, beside the labels' raster and command bytes alone.
#include "appcore/ZiverPrinterRouteTestSupport.h"
#include "support/PrivateCupsServer.h"
#include "support/BenchPrinterRoute.h"
#include "support/TcpByteListener.h"
#include "rendering/SceneConstructionLabels.h"

#include "appcore/direct/DirectPrintScenes.h"
#include "appcore/direct/DirectPrintSending.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/scenes/SceneBuilder.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Turns documents into printer command bytes, first in memory and then as jobs that cross a
// spooler. Both benchmarks make their documents before timing and use the same kind of callback,
// which takes an index to a scene and the scene to bytes. The first calls it in a plain loop; the
// second hands it to DirectPrintSending in a request. Each pass there opens the listener, adds the
// queue with its URI, and only then sends.
constexpr std::int32_t Labels = 1000;
constexpr const char* Queue = "bench-xp365b";

// The product label with its price line different on every label.
std::vector<Orvane::Core::DocumentFields::DocumentPtr> Documents()
{
    ConstructionTests::InstallShippedPolicy();
    const auto product = ConstructionTests::Labels::Product();
    std::vector<Orvane::Core::DocumentFields::DocumentPtr> documents;
    for (std::int32_t i = 0; i < Labels; ++i) {
        auto document = product;
        // The price is found by position, so element 4 must stay the price line of the product
        // label. Label 7 reads "7,90 ₽".
        document["elements"][4]["text"] = std::to_string(i) + ",90 ₽";
        documents.push_back(std::make_shared<const Orvane::Core::Json>(std::move(document)));
    }
    return documents;
}

using ZiverPrinterRouteTestSupport::ManualTime;

// Offers one printer, under the name that the route and the server's queue also use. DeviceUri is
// a fixed text here; the listener's real URI goes to AddQueue instead.
class OneQueue final : public Tamsel::PrinterCatalogView {
public:
    std::vector<Orvane::Print::PrinterDescription> List() const override
    {
        return {Orvane::Print::PrinterDescription(
            {.Queue = Queue, .DisplayName = "XP-365B", .DeviceUri = "socket://127.0.0.1:9100", .DriverFilter = {}})};
    }
    std::optional<Tamsel::PrinterQueueState> QueueState(const std::string&) const override { return std::nullopt; }
    // The listener stands for the printer: its port always answers.
    std::optional<int> Probe(const std::string&, std::int32_t) const override { return std::nullopt; }
};

std::unique_ptr<Tamsel::Scene> SceneOf(
    const std::vector<Orvane::Core::DocumentFields::DocumentPtr>& documents, std::int32_t index)
{
    // The application's one shaper, as the main window's print preparation hands it out.
    static Tamsel::TextShaper shaper;
    return Tamsel::SceneBuilder::BuildForPrint(documents[static_cast<std::size_t>(index)], &shaper);
}

void RasterAndBytesAlone(benchmark::State& state)
{
    const auto documents = Documents();
    const auto route = BenchPrinterRoute::Xp365b(Queue);
    // The callback holds documents by reference, so documents must outlive it. The last argument
    // runs the work at once on the calling thread.
    const auto label = Tamsel::DirectPrintScenes::Label(
        route, [&](std::int32_t i) { return SceneOf(documents, i); }, [](const std::function<void()>& work) { work(); });
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::int32_t i = 0; i < Labels; ++i) {
            // The flag is true for labels 0 and 500, the first of each batch of 500.
            bytes += label(i, i % 500 == 0).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    // The value is multiplied by the iterations and divided by the elapsed time: one pass in 2 s
    // gives 500.
    state.counters["labels/s"] = benchmark::Counter(double(Labels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RasterAndBytesAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ThroughTheSpooler(benchmark::State& state)
{
    std::string whyNot;
    const auto server = PrivateCupsServer::Start(whyNot);
    if (!server) {
        state.SkipWithError(("no private cupsd: " + whyNot).c_str());
        return;
    }
    const auto documents = Documents();
    const auto route = BenchPrinterRoute::Xp365b(Queue);
    const auto time = std::make_shared<ManualTime>();
    Tamsel::PrintClock::Replace(time);
    std::size_t delivered = 0;
    for (auto _ : state) {
        TcpByteListener listener;
        server->AddQueue(Queue, listener.SocketUri());
        Tamsel::DirectPrintRequest request {.Route = route};
        request.Commands.Total = Labels;
        request.Commands.Label = Tamsel::DirectPrintScenes::Label(route,
            [&](std::int32_t i) { return SceneOf(documents, i); }, [](const std::function<void()>& work) { work(); });
        request.Commands.JobPrefix = "bench-direct";
        // The pause goes to the clock object installed as PrintClock above, so waits and time
        // readings share one time.
        request.Commands.Sleep = [&](std::chrono::system_clock::duration pause) { time->Pass(pause); };
        request.Transport = Tamsel::ZiverPrinterTransports::Create();
        request.Catalog = std::make_shared<OneQueue>();
        const auto sent = Tamsel::DirectPrintSending::Send(std::move(request));
        // Two batches of 500: two jobs reach the listener.
        const auto last = listener.WaitForDelivery(1, 120s);
        if (sent.Result.Problem || sent.Result.Handed != Labels || !last) {
            state.SkipWithError(("not delivered: " + (sent.Result.Problem ? sent.Result.Problem->Text : "listener timed out")).c_str());
            // Leaving the loop, not the function, lets the clock be replaced again below.
            break;
        }
        delivered += listener.WaitForDelivery(0, 1s)->size() + last->size();
        server->RemoveQueue(Queue);
    }
    Tamsel::PrintClock::Replace(nullptr);
    state.counters["labels/s"] = benchmark::Counter(double(Labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(delivered);
}
// Wall time is needed because the server works in its own process, whose work this process's CPU
// time would miss.
BENCHMARK(ThroughTheSpooler)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}
