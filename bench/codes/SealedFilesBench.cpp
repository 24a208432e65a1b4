// Sealing and opening a marking-code store of 110 MiB (goal: at most 80 ms each), and loading one
// connection's keys (goal: at most 5 ms). The private root and the configuration folder are
// temporary folders of the run, with no Secret Service, so the keys live in the key file.
// Run: build/bin/bench_codes --benchmark_filter='Seal|Open|IntegrationSecrets'
#include "appcore/codes/HonestCodeVault.h"
#include "appcore/integrations/IntegrationSecrets.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t StoreBytes = std::size_t {110} << 20;

// The run's folders, set before anything resolves the private root.
const TempFolder& RunFolders()
{
    static const TempFolder* const folders = [] {
        auto* made = new TempFolder();
        setenv("XDG_DATA_HOME", made->Folder("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", made->Folder("config").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        return made;
    }();
    return *folders;
}

// JSON-like bytes as a store holds them; their content does not change the cipher's speed.
const std::vector<unsigned char>& Store()
{
    static const std::vector<unsigned char> store = [] {
        std::vector<unsigned char> bytes(StoreBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>("0123456789abcdef\"{},:"[i % 21]);
        }
        return bytes;
    }();
    return store;
}

void SealStore(benchmark::State& state)
{
    RunFolders();
    Tamsel::HonestCodeVault::Seal(std::vector<unsigned char>(1)); // the key made outside the timing
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::HonestCodeVault::Seal(Store()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * StoreBytes));
}
BENCHMARK(SealStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpenStore(benchmark::State& state)
{
    RunFolders();
    const std::vector<unsigned char> sealed = Tamsel::HonestCodeVault::Seal(Store());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::HonestCodeVault::Open(sealed, "honest-codes.json"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * StoreBytes));
}
BENCHMARK(OpenStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void IntegrationSecretsLoad(benchmark::State& state)
{
    RunFolders();
    Tamsel::IntegrationSecrets::Save("ozon",
        Tamsel::IntegrationKeys(Tamsel::IntegrationKeys::Values {{"Client-Id", "1234567"}, {"Api-Key", std::string(36, 'k')}}));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::IntegrationSecrets::Load("ozon"));
    }
}
BENCHMARK(IntegrationSecretsLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

}
