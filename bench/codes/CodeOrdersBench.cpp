// Code orders: one station answer of 150,000 codes fetched over HTTPS from the stand-in, checked
// against the order and imported by Update into a store already holding 100,000 codes (goal 10 s,
// peak 500 MiB), and an order list of 9,500 orders, 4 MiB, the most its limit holds, read (goal
// 100 ms). The private root is a temporary folder; the sealing only frames the bytes.
// Run: build/bin/bench_codes --benchmark_filter=Order
#include "appcore/CodeStoreTestSupport.h"
#include "appcore/MarkingSystemFixtures.h"
#include "appcore/OrderStationStandIn.h"
#include "appcore/markingsystem/HonestOrders.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "core/services/ScopedServices.h"
#include "documents/paths/Paths.h"
#include "support/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Tamsel::CodeOrders::HonestOrders;

constexpr const char* BenchOrderGtin = "04607004650642";
constexpr int StoreHolds = 100'000;
constexpr int AnswerCodes = 150'000;

// The private root under a folder of its own, set before anything asks for it.
const TempFolder& OrderRoot()
{
    // Both statics are initialised on the first call and stay until the process ends, so the
    // folder outlives every benchmark that uses it. The folder comes first because the initialiser
    // below reads its path.
    static const TempFolder root;
    // The lambda's result is a dummy. Being a static's initialiser makes it run once, however many
    // benchmarks call in.
    static const bool set = [] {
        ::setenv("XDG_DATA_HOME", root.Path().c_str(), 1);
        return true;
    }();
    (void)set;
    return root;
}

HonestOrders::Order BenchOrder(std::string id, std::int32_t quantity, std::int64_t at)
{
    HonestOrders::Order order;
    order.Id = std::move(id);
    order.Connection = "honest-sign";
    order.At = at;
    order.Gtin = BenchOrderGtin;
    order.Quantity = quantity;
    order.Group = "toys";
    order.State = "ACTIVE";
    order.Stand = "sandbox";
    order.Station = MarkingSystemTests::Oms;
    order.Participant = "7707083893";
    order.Inn = "7707083893";
    order.Release = "PRODUCTION";
    return order;
}

void OrderAnswerOf150000IntoAStoreOf100000(benchmark::State& state)
{
    // Has to come before the services and before DefaultPath below, so that the order list removed
    // and saved in the loop belongs to the temporary folder and not to the user's own data.
    OrderRoot();
    const Orvane::Core::ScopedServices services;
    MarkingSystemTests::OrderStation station;
    station.bufferStatus = "ACTIVE";
    Tamsel::HonestSignConnector::RememberPass(MarkingSystemTests::Keys(), MarkingSystemTests::StationPass);
    Tamsel::HonestSignConnector connector;
    std::vector<std::string> held;
    held.reserve(StoreHolds);
    for (int n = 0; n < StoreHolds; ++n) {
        // The held codes are made for a different GTIN from the order's, so they give the store
        // its size without standing for codes of the ordered product.
        held.push_back(MarkingSystemTests::StationCode("04600000000008", n));
    }
    std::int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new store filled with the held codes while the clock is stopped,
        // because an update leaves its codes in the store.
        auto codes = std::make_unique<CodeStoreTests::StoreFixture>();
        codes->store.Import("held.csv", held, {});
        // Drops the order saved by the previous iteration. On the first pass there may be no file,
        // which remove reports by returning false and not by throwing.
        std::filesystem::remove(HonestOrders::DefaultPath());
        const HonestOrders::Order order = BenchOrder(MarkingSystemTests::PlacedId, AnswerCodes, 1'774'008'000'000);
        HonestOrders::SaveOrder(order, order.Id);
        // On Linux this resets the peak resident size to the current one. It comes after the held
        // import, so that import's own peak is not counted.
        std::ofstream("/proc/self/clear_refs") << "5";
        const auto before = BenchSupport::StatusKilobytes("VmRSS:");
        state.ResumeTiming();
        const HonestOrders::Order updated = HonestOrders::Update(connector, MarkingSystemTests::Keys(), order, codes->store, {});
        state.PauseTiming();
        // Growth over the level just before the update, in kilobytes; the largest of the
        // iterations is kept.
        peak = std::max(peak, BenchSupport::StatusKilobytes("VmHWM:") - before);
        if (updated.Received != AnswerCodes) {
            state.SkipWithError("not every code was taken");
        }
        // The store is torn down before the clock restarts, so freeing it is not measured.
        codes.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void OrderListOf9500Read(benchmark::State& state)
{
    const std::string list = OrderRoot().Path("bench-orders.json");
    std::vector<HonestOrders::Order> orders;
    for (int n = 0; n < 9'500; ++n) {
        char id[40];
        // The prefix has 24 characters and the padded number 12, so 36 and the terminator fit the
        // 40 bytes. For n = 7 the id ends in 000000000007.
        std::snprintf(id, sizeof id, "9a8b7c6d-5e4f-4a3b-8c2d-%012d", n);
        HonestOrders::Order order = BenchOrder(id, 1000, 1'774'008'000'000 + n);
        // The file name is worked out from the order, so the order's other fields are filled in
        // first.
        order.File = HonestOrders::FileName(order);
        orders.push_back(std::move(order));
    }
    HonestOrders::Write(orders, list);
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(list)) / 1048576.0;
    for (auto _ : state) {
        const HonestOrders::Listing read = HonestOrders::Read(list);
        // Guards the measurement: a list that was cut short or refused would otherwise look like a
        // fast read.
        if (read.Orders.size() != orders.size()) {
            state.SkipWithError("orders lost");
        }
        benchmark::DoNotOptimize(read);
    }
}

}

// Each repetition calls the function afresh, so there are 15 updates in all and the peak is
// reported per repetition.
BENCHMARK(OrderAnswerOf150000IntoAStoreOf100000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(OrderListOf9500Read)->Unit(benchmark::kMillisecond)->Repetitions(5);
