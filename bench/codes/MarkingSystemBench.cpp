// The marking system's two hot paths: certmgr's listing of 200 certificates parsed (goal 5 ms), and
// a pass taken from the cache (goal 0.1 ms).
// Run: build/bin/bench_codes --benchmark_filter=CertificateListing\|CachedPass
#include "appcore/MarkingSystemFixtures.h"
#include "appcore/markingsystem/CryptoProSigner.h"
#include "appcore/markingsystem/HonestSignConnector.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Joins certmgr's banner, 200 certificate blocks and the closing rule with its error code, so the
// parser also meets the text around the blocks.
std::string TwoHundredCertificates()
{
    std::string listing = "Certmgr 1.1 (c) \"Crypto-Pro\", 2007-2024.\nprogram for managing certificates, CRLs and stores\n";
    for (int i = 1; i <= 200; ++i) {
        // Forty hex digits and the terminating null.
        char thumbprint[41];
        // Each index gives a different thumbprint, zero-padded to full width: 1 gives 36 zeros and
        // 1eef. The largest product, 1,583,800, fits an int.
        std::snprintf(thumbprint, sizeof thumbprint, "%040x", i * 7919);
        // The subject holds a quoted organisation whose inner quotes are doubled, and both INNLE
        // and INN.
        listing += MarkingSystemTests::CertificateBlock(i,
            "E=mail@example.ru, INNLE=7707083893, OGRN=1027700132195, SNILS=12345678901, C=RU, S=77 Москва, L=Москва, "
            "O=\"ООО \"\"Ромашка\"\"\", CN=Иванов Иван Иванович, G=Иван Иванович, SN=Иванов, INN=500100732259",
            thumbprint);
    }
    return listing + "=============================================================================\n[ErrorCode: 0x00000000]\n";
}

void CertificateListing(benchmark::State& state)
{
    // Built before the loop, so only parsing is timed.
    const std::string listing = TwoHundredCertificates();
    for (auto _ : state) {
        auto certificates = Tamsel::CryptoProSigner::Parse(listing);
        benchmark::DoNotOptimize(certificates);
    }
}
BENCHMARK(CertificateListing)->Unit(benchmark::kMillisecond);

void CachedPass(benchmark::State& state)
{
    const Tamsel::IntegrationKeys keys = MarkingSystemTests::Keys();
    // Must precede the loop and use the same keys that Token gets, so that even the first timed
    // call can find the pass.
    Tamsel::HonestSignConnector::RememberPass(keys, "pass");
    Tamsel::HonestSignConnector connector;
    for (auto _ : state) {
        std::string pass = connector.Token(keys, {});
        benchmark::DoNotOptimize(pass);
    }
}
BENCHMARK(CachedPass)->Unit(benchmark::kMicrosecond);

}
