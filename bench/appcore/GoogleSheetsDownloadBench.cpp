// A shared sheet's export downloaded from a local HTTPS stand-in: 20 MiB of CSV (target at most 1 s
// a download, TLS on 127.0.0.1), and a refusal by its announced length, which costs one round trip
// and no body however large the body would be.
// Run: build/bin/bench_appcore --benchmark_filter=GoogleSheets
#include "appcore/googlesheets/GoogleSheets.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "support/HttpsStandIn.h"
#include "support/TargetReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr std::size_t ExportBytes = 20'971'520;

// A CSV of 13-digit codes and prices, cut to exactly `bytes`.
std::string ExportCsv(std::size_t bytes)
{
    std::string csv = "Штрихкод,Цена\n";
    for (long row = 0; csv.size() < bytes; ++row) {
        csv += std::to_string(4'600'000'000'000 + row) + "," + std::to_string(row % 10'000) + "\n";
    }
    csv.resize(bytes);
    return csv;
}

class SheetStandIn {
public:
    SheetStandIn()
        : csv_(ExportCsv(ExportBytes))
    {
        using httplib::Request;
        using httplib::Response;
        server_.Routes().Get("/spreadsheets/d/exportbench1/export", [this](const Request&, Response& response) {
            response.set_content(csv_, "text/csv; charset=utf-8");
        });
        // Announces one byte more than the limit; the body would follow.
        server_.Routes().Get("/spreadsheets/d/toolargebench/export", [this](const Request&, Response& response) {
            const auto provide = [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::size_t at = offset % csv_.size();
                return sink.write(csv_.data() + at, std::min(length, csv_.size() - at));
            };
            response.set_content_provider(ExportBytes + 1, "text/csv", provide);
        });
        server_.Start();
        const std::string port = std::to_string(server_.Port());
        Tamsel::GoogleSheets::Configure({.DocumentHost = "localhost", .Port = server_.Port(),
            .CertificateAuthorities = server_.AuthorityFile(), .Resolve = {"localhost:" + port + ":127.0.0.1"}});
    }

private:
    const std::string csv_;
    HttpsStandIn server_;
};

void BM_GoogleSheetsExport20MiB(benchmark::State& state)
{
    const Orvane::Core::ScopedServices services;
    const SheetStandIn standIn;
    std::vector<double> times;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const std::vector<unsigned char> bytes =
            Tamsel::GoogleSheets::Download("https://localhost/spreadsheets/d/exportbench1/edit");
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        if (bytes.size() != ExportBytes) {
            state.SkipWithError("the export came back short");
        }
    }
    BenchSupport::ReportAgainstTarget(state, times, 1000);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ExportBytes));
}

void BM_GoogleSheetsRefusalByLength(benchmark::State& state)
{
    const Orvane::Core::ScopedServices services;
    const SheetStandIn standIn;
    for (auto _ : state) {
        try {
            Tamsel::GoogleSheets::Download("https://localhost/spreadsheets/d/toolargebench/edit");
            state.SkipWithError("the export was not refused");
        } catch (const Tamsel::InvalidDataError&) {
        }
    }
}

BENCHMARK(BM_GoogleSheetsExport20MiB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GoogleSheetsRefusalByLength)->Unit(benchmark::kMillisecond)->Iterations(20);

}
