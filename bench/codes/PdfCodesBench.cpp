// PDF code files read whole by HonestPdfCodes::Read on one core, through the page program and the
// program's own reader. Goals: 100 A4 pages of 40 codes each (4,000 codes) ≤ 10 s; 256 such pages,
// the most the page service admits (10,240 codes), ≤ 25 s; 100 pages of one 58 × 40 mm label each
// ≤ 3 s. The symbols are embedded as pictures, one pixel a module, as code files carry them; the
// files are written once into build/bench-data. scripts/bench-datamatrix sets these beside other tools.
// Run: build/bin/bench_codes --benchmark_filter=PdfCodes
#include "support/PdfPageFixtures.h"
#include "support/SymbolMarks.h"

#include "appcore/codes/HonestPdfCodes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using PdfPageFixtures::MarkedPage;

// A full marking code as marketplaces issue them: GTIN, a 13-character serial, the verification key
// (91) and the 44-character crypto tail (92); `n` makes the serial.
std::string BenchCode(int n)
{
    char serial[16];
    std::snprintf(serial, sizeof serial, "5Gjd%06dX1a", n);
    return std::string("0104607004650642" "21") + serial + "\x1D" "91EE06" "\x1D" "92"
        + "dGVzdGNyeXB0b3RhaWx0ZXN0Y3J5cHRvdGFpbHRlc3Q=";
}

// 5 columns × 8 rows of symbols at 1.7 pt a module on A4; at 2048 pixels for 842 pt that is about
// 4 pixels a module.
MarkedPage SheetPage(int first)
{
    MarkedPage page;
    for (int i = 0; i < 40; ++i) {
        const double x = 30 + (i % 5) * 110.0;
        const double y = 30 + (i / 5) * 100.0;
        page.Pictures.push_back(PdfPageFixtures::ModulePictureOf(
            SymbolMarks::Of("gs1DataMatrix", BenchCode(first + i), x, y, 1.7), x, y, 1.7));
    }
    return page;
}

// A 58 × 40 mm label (164.4 × 113.4 pt) with one 20 mm symbol.
MarkedPage LabelPage(int n)
{
    MarkedPage page;
    page.Size = {164.4, 113.4};
    page.Pictures.push_back(PdfPageFixtures::ModulePictureOf(
        SymbolMarks::Of("gs1DataMatrix", BenchCode(n), 20, 20, 1.6), 20, 20, 1.6));
    return page;
}

std::string BenchPdf(const std::string& name, int pages, MarkedPage (*make)(int), int codesPerPage)
{
    const std::filesystem::path folder = std::filesystem::path(ZQ_BIN_DIR).parent_path() / "bench-data";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    if (!std::filesystem::exists(path)) {
        std::vector<MarkedPage> all;
        for (int page = 0; page < pages; ++page) {
            all.push_back(make(page * codesPerPage));
        }
        PdfPageFixtures::WriteMarkedPdf(path, all);
    }
    return path;
}

void ReadCodeFile(benchmark::State& state, const std::string& path, std::size_t expectedCodes)
{
    const Tamsel::Paths::Selection file(path, false);
    std::size_t codes = 0;
    for (auto _ : state) {
        const Tamsel::HonestPdfCodes::Contents contents = Tamsel::HonestPdfCodes::Read(file, {});
        codes = contents.Lines.size();
        benchmark::DoNotOptimize(contents);
    }
    state.counters["codes"] = static_cast<double>(codes);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    if (codes != expectedCodes) {
        state.SkipWithError(("read " + std::to_string(codes) + " codes of " + std::to_string(expectedCodes)).c_str());
    }
}

void BM_PdfCodesSheets100(benchmark::State& state)
{
    ReadCodeFile(state, BenchPdf("codes-a4-100.pdf", 100, SheetPage, 40), 4000);
}
BENCHMARK(BM_PdfCodesSheets100)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PdfCodesSheets256(benchmark::State& state)
{
    ReadCodeFile(state, BenchPdf("codes-a4-256.pdf", 256, SheetPage, 40), 10240);
}
BENCHMARK(BM_PdfCodesSheets256)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PdfCodesLabels100(benchmark::State& state)
{
    ReadCodeFile(state, BenchPdf("codes-label-100.pdf", 100, LabelPage, 1), 100);
}
BENCHMARK(BM_PdfCodesLabels100)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}
