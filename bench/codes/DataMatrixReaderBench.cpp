// The Data Matrix reader alone on grey pages, beside zxing-cpp in-process on the same buffer (goals: a
// 2048 × 1448 page of 40 marking codes ≤ 40 ms, one 58 × 40 mm label page ≤ 10 ms, peak memory ≤ 150 MiB).
// Run: build/bin/bench_codes --benchmark_filter=DataMatrix
#include "datamatrix/DataMatrixSymbols.h"

#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

namespace {

using namespace DataMatrixTesting;

// A GS1 marking code with a serial of its own and the 4-character check part, as code files carry them.
std::string MarkingCode(int serial)
{
    return "[01]04607004650642[21]S" + std::to_string(100000 + serial) + "[93]Ab" + std::to_string(10 + serial % 90);
}

// Lines of "text": specks of a glyph's size in rows, as the captions beside codes give the component search.
void Caption(GreyImage& page, int left, int top, int width)
{
    for (int x = left; x + 6 < left + width; x += 9)
        for (int y = 0; y < 10; ++y)
            for (int dx = 0; dx < 6; ++dx)
                if ((x / 9 + y) % 3 != 0)
                    page.Pixels[static_cast<std::size_t>(top + y) * page.Width + x + dx] = 0;
}

GreyImage BlankPage(int width, int height)
{
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
}

// An A4 page at 2048 px (portrait, 1448 wide): 5 × 8 codes of 24 × 24 modules at 3 px, each with a caption.
const GreyImage& CodesPage()
{
    static const GreyImage page = [] {
        GreyImage grey = BlankPage(1448, 2048);
        for (int i = 0; i < 40; ++i) {
            const Symbol symbol = *Encode({MarkingCode(i), Gs1Mode});
            const int left = 80 + (i % 5) * 270;
            const int top = 80 + (i / 5) * 240;
            Place(grey, symbol, 3, left, top);
            Caption(grey, left, top + 3 * symbol.Rows + 20, 200);
        }
        return grey;
    }();
    return page;
}

// A 58 × 40 mm label at 2048 px on its longer side: one code of 0.5 mm modules and lines of text.
const GreyImage& LabelPage()
{
    static const GreyImage page = [] {
        GreyImage grey = BlankPage(2048, 1412);
        const Symbol symbol = *Encode({MarkingCode(7), Gs1Mode});
        Place(grey, symbol, 17, 120, 200);
        for (int line = 0; line < 12; ++line)
            Caption(grey, 700, 200 + line * 80, 1200);
        return grey;
    }();
    return page;
}

// 4 Mpx of bad input (goal: ≤ 1 s): ink noise, which makes one component of most of the picture, and solid
// squares of 30 px, each a candidate that orients and is sampled at every size up to its own.
const GreyImage& NoisePage()
{
    static const GreyImage page = [] {
        GreyImage grey = BlankPage(2048, 2048);
        std::uint32_t state = 12345;
        for (std::uint8_t& pixel : grey.Pixels) {
            state = state * 1664525U + 1013904223U;
            pixel = (state >> 24) < 128 ? 0 : 255;
        }
        return grey;
    }();
    return page;
}

const GreyImage& SquaresPage()
{
    static const GreyImage page = [] {
        GreyImage grey = BlankPage(2048, 2048);
        for (int top = 4; top + 30 < 2048; top += 40)
            for (int left = 4; left + 30 < 2048; left += 40)
                for (int y = 0; y < 30; ++y)
                    std::fill_n(grey.Pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * 2048 + left, 30, std::uint8_t {0});
        return grey;
    }();
    return page;
}

void ReportMemory(benchmark::State& state)
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Ours(benchmark::State& state, const GreyImage& page, std::size_t codes)
{
    for (auto _ : state) {
        const auto found = Tamsel::DataMatrixReader::Read(page.View(), 127);
        if (found.size() != codes)
            state.SkipWithError("not every code was found");
        benchmark::DoNotOptimize(found.data());
    }
    ReportMemory(state);
}

void Zxing(benchmark::State& state, const GreyImage& page)
{
    const ZXing::ImageView view(page.Pixels.data(), page.Width, page.Height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    // Its best effort, so that a page it reads nothing of is not for want of trying.
    hints.setTryHarder(true);
    std::size_t found = 0;
    for (auto _ : state) {
        const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["codes_found"] = static_cast<double>(found);
    ReportMemory(state);
}

void BM_DataMatrixReaderCodesPage(benchmark::State& state)
{
    Ours(state, CodesPage(), 40);
}
BENCHMARK(BM_DataMatrixReaderCodesPage)->Unit(benchmark::kMillisecond);

void BM_DataMatrixReaderLabelPage(benchmark::State& state)
{
    Ours(state, LabelPage(), 1);
}
BENCHMARK(BM_DataMatrixReaderLabelPage)->Unit(benchmark::kMillisecond);

void BM_DataMatrixReaderNoise4Mpx(benchmark::State& state)
{
    Ours(state, NoisePage(), 0);
}
BENCHMARK(BM_DataMatrixReaderNoise4Mpx)->Unit(benchmark::kMillisecond);

void BM_DataMatrixReaderSquares4Mpx(benchmark::State& state)
{
    Ours(state, SquaresPage(), 0);
}
BENCHMARK(BM_DataMatrixReaderSquares4Mpx)->Unit(benchmark::kMillisecond);

void BM_DataMatrixZxingCodesPage(benchmark::State& state)
{
    Zxing(state, CodesPage());
}
BENCHMARK(BM_DataMatrixZxingCodesPage)->Unit(benchmark::kMillisecond);

void BM_DataMatrixZxingLabelPage(benchmark::State& state)
{
    Zxing(state, LabelPage());
}
BENCHMARK(BM_DataMatrixZxingLabelPage)->Unit(benchmark::kMillisecond);

}
