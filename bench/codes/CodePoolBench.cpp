// The code pool against the workspace stand-in on 127.0.0.1: the first synchronisation of a store of
// 100,000 free codes in 50 products and 10 files, 670 "add" chunks (goal 60 s, peak 400 MiB; the
// store's writes and their bytes reported), a cycle with nothing to send on a computer whose 100,000 printed codes the
// pool adopted (goal 100 ms), and a take job of 10,000 codes prepared (goal 5 s). The sealing only
// frames the bytes; one core.
// Run: build/bin/bench_codes --benchmark_filter=Pool
#include "LargeCodeStore.h"
#include "appcore/CodeStoreTestSupport.h"
#include "appcore/PoolStandIn.h"
#include "appcore/WorkspaceStandIn.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "core/services/ScopedServices.h"
#include "support/ResidentMemory.h"
#include "support/TargetReport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>

namespace {

using Orvane::Core::Json;
using Tamsel::HonestCodeStore;
using Tamsel::HonestPool;

constexpr const char* Owner = LargeCodeStore::Organisation;
// 50 products of 2,000 codes make 100,000, and over 10 files that is 5 products, or 10,000 codes,
// to a file.
constexpr int Products = 50;
constexpr int CodesPerProduct = 2000;
constexpr int Files = 10;
constexpr int TakeCount = 10'000;

// The framing seal, counting the store's writes and their bytes.
class CountingVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override
    {
        ++writes;
        // Counts the bytes handed in, before the framing adds anything of its own.
        written += bytes.size();
        return framing.Seal(bytes);
    }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string& path) const override
    {
        return framing.Open(bytes, path);
    }

    // Seal is const, so the counters must be mutable; they are atomic so that writes from several
    // threads would still be counted correctly.
    mutable std::atomic<std::int64_t> writes {0};
    mutable std::atomic<std::int64_t> written {0};

private:
    CodeStoreTests::FramingVault framing;
};

std::string CodeOf(const std::string& gtin, int n)
{
    // The serial depends only on n, so the same GTIN and n give the same code again: n = 5 gives
    // serial S100005xY. Different n never collide within a product.
    return "01" + gtin + "21" + "S" + std::to_string(100000 + n) + "xY" + "\x1d" + "93" + std::string(44, 'k');
}

// One computer known to the stand-in, its store in a folder of its own.
struct PoolComputer {
    PoolComputer()
    {
        standIn.devices["bench"] = {};
        Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    }

    // Products of codes in that state, listed by files of equal share when there are files.
    void Fill(int products, int perProduct, const std::string& state, int files)
    {
        // The content is assembled in memory and written once at the end, without going through an
        // import.
        auto content = std::make_shared<HonestCodeStore::Data>();
        content->Organisation = Owner;
        for (int f = 0; f < files; ++f) {
            Tamsel::HonestFile& file = content->Files.emplace_back();
            // 31 zeros and a letter: file 0 ends in a, file 9 in j. The ids stay distinct letters
            // for up to 26 files.
            file.Id = std::string(31, '0') + static_cast<char>('a' + f);
            file.Organisation = Owner;
        }
        for (int p = 0; p < products; ++p) {
            HonestCodeStore::Product& product = content->Products.emplace_back();
            product.Gtin = LargeCodeStore::GtinOf(p);
            product.Codes.Reserve(perProduct);
            for (int n = 0; n < perProduct; ++n) {
                HonestCodeStore::Entry entry;
                entry.Code = CodeOf(product.Gtin, n);
                entry.Owner = Owner;
                entry.State = state;
                // Taken before the entry is moved into the product. The file's list and the
                // product's codes use this one key, so they refer to the same code.
                const std::string key = HonestCodeStore::StoredKey(entry.Code);
                if (files > 0) {
                    // Integer division gives each file a run of neighbouring products: with 50
                    // products and 10 files, product 7 goes to file 70 / 50 = 1 and product 49 to
                    // file 490 / 50 = 9. The shares are equal only when the products divide evenly
                    // by the files.
                    content->Files[static_cast<std::size_t>(p * files / products)].Keys[product.Gtin].push_back(key);
                }
                product.Codes.Add(key, std::move(entry));
            }
        }
        // This write goes through the counting vault too, so callers take their baseline of the
        // counters after Fill.
        store.Write(content, false);
    }

    const Orvane::Core::ScopedServices services;
    WorkspaceTests::PoolStandIn service;
    WorkspaceTests::WorkspaceStandIn standIn {service.Operations()};
    TempFolder folder;
    CountingVault vault;
    CodeStoreTests::Gs1Rules rules;
    HonestCodeStore::Services storeServices {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    HonestCodeStore store {folder.Path("profile/honest-codes.json"), storeServices};
    // The empty shared_ptr makes this an aliasing pointer that owns nothing: it points at the
    // store member and never deletes it. The store must therefore outlive the pool, which the
    // member order ensures as long as nobody else keeps the pool.
    std::shared_ptr<HonestPool> pool = std::make_shared<HonestPool>(std::shared_ptr<const HonestCodeStore>(std::shared_ptr<void>(), &store),
        Tamsel::WorkspaceClient::Services {
            [] { return std::optional<Json>(Json {{"deviceId", "bench"}, {"fingerprint", "fp-bench"}, {"name", "PC-1"}}); }, {}});
};

double Milliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void PoolFirstSynchronisationOf100000FreeCodes(benchmark::State& state)
{
    std::int64_t peak = 0;
    std::int64_t writes = 0;
    std::int64_t written = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        // A first synchronisation happens once per store and service, so each iteration needs a
        // new computer.
        auto computer = std::make_unique<PoolComputer>();
        computer->Fill(Products, CodesPerProduct, "free", Files);
        const std::int64_t writesBefore = computer->vault.writes;
        const std::int64_t writtenBefore = computer->vault.written;
        // Resets the peak resident size after the store is filled, so building the 100,000 codes
        // does not count towards the peak.
        std::ofstream("/proc/self/clear_refs") << "5";
        const auto before = BenchSupport::StatusKilobytes("VmRSS:");
        // Wall time, taken beside the library's own clock because the target report needs the
        // separate times. It includes waiting for the service.
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        computer->pool->Synchronize(true, {});
        state.PauseTiming();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - started));
        peak = std::max(peak, BenchSupport::StatusKilobytes("VmHWM:") - before);
        // Overwritten each iteration, so the counters describe the last run, while the peak is the
        // largest of all runs.
        writes = computer->vault.writes - writesBefore;
        written = computer->vault.written - writtenBefore;
        int adds = 0;
        for (const auto& name : computer->service.Names()) {
            adds += name == "add" ? 1 : 0;
        }
        // Chunks of 150 per file: 67 for each file of 10,000 codes.
        const int perFile = Products * CodesPerProduct / Files;
        // Rounding up: (10,000 + 149) / 150 = 67 chunks a file, 670 for 10 files. The second
        // condition catches codes that were sent but not kept by the service, or kept under one
        // key.
        if (adds != Files * ((perFile + 149) / 150) || computer->service.known.size() != std::size_t(Products * CodesPerProduct)) {
            state.SkipWithError("not every code went to the pool");
            // Leaving the loop early is allowed here because the state has already been marked as
            // failed.
            break;
        }
        computer.reset();
        state.ResumeTiming();
    }
    BenchSupport::ReportAgainstTarget(state, times, 60'000);
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["store_writes"] = static_cast<double>(writes);
    state.counters["written_MiB"] = static_cast<double>(written) / 1048576.0;
}

void PoolCycleWithNothingToSend(benchmark::State& state)
{
    PoolComputer computer;
    // No files, so the codes are listed by product only.
    computer.Fill(Products, CodesPerProduct, "printed", 0);
    // The untimed first cycle does the adopting; the baselines below are taken after it, so only
    // the idle cycles are counted.
    computer.pool->Synchronize(true, {});
    const std::size_t requests = computer.service.Received().size();
    const std::int64_t writes = computer.vault.writes;
    std::vector<double> times;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        computer.pool->Synchronize(true, {});
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - started));
    }
    // Each cycle read the feed and sent nothing else.
    if (computer.service.Received().size() != requests + static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a cycle sent something");
    }
    BenchSupport::ReportAgainstTarget(state, times, 100);
    // The sum over all the timed cycles, not per cycle.
    state.counters["store_writes"] = static_cast<double>(computer.vault.writes - writes);
}

void PoolPrepareOf10000Codes(benchmark::State& state)
{
    std::vector<double> times;
    const std::string gtin = LargeCodeStore::GtinOf(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto computer = std::make_unique<PoolComputer>();
        // One product with no codes, so whatever is free in the store afterwards came from the
        // take job.
        computer->Fill(1, 0, "free", 0);
        computer->pool->Synchronize(false, {});
        // The stock's keys are digests made with this salt, so it has to be the one the pool
        // digests with, or the pool would look under other keys and find nothing.
        const std::string salt = WorkspaceTests::WorkspaceOffer {}.salt;
        const std::string regular = HonestCodeStore::PoolDigest(salt, "regular");
        // A reference into the service's own stock, filed under owner digest, GTIN and tag digest;
        // the codes pushed below land there directly.
        auto& stock = computer->service.free[{HonestCodeStore::PoolDigest(salt, Owner), gtin, regular}];
        for (int n = 0; n < TakeCount; ++n) {
            const std::string code = CodeOf(gtin, n);
            // The digest is of the stored key, not of the full code, while the code itself travels
            // in the first field.
            stock.push_back({{"c", code}, {"k", HonestCodeStore::PoolDigest(salt, HonestCodeStore::StoredKey(code))}, {"g", gtin},
                {"tag", regular}});
        }
        const std::vector<HonestPool::Item> items {{gtin, false, TakeCount}};
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        const HonestPool::JobResult result = computer->pool->Prepare(items, {}, {}, std::nullopt);
        state.PauseTiming();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - started));
        // Checks both ends: a job was made, and all 10,000 codes are now free in the local store,
        // which began empty.
        if (!result.Job || computer->store.FreeCodes(gtin, false)->size() != std::size_t(TakeCount)) {
            state.SkipWithError("the codes were not taken");
            break;
        }
        computer.reset();
        state.ResumeTiming();
    }
    BenchSupport::ReportAgainstTarget(state, times, 5'000);
}

}

// A single iteration, so the time and the peak come from one complete run.
BENCHMARK(PoolFirstSynchronisationOf100000FreeCodes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PoolCycleWithNothingToSend)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PoolPrepareOf10000Codes)->Unit(benchmark::kMillisecond)->Iterations(3);
