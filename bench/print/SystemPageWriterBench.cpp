// The system page writers alone: an A4 sheet of labels at 600 dpi fed in 512-row bands into a sink
// that only counts, for each format: input MB/s, bytes per page, and the peak memory of 1 and of 10
// pages (flat when nothing grows with the pages).
#include "core/measures/Units.h"
#include "print/system/SystemPageWriter.h"
#include "rendering/export/DibRaster.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <span>
#include <vector>

namespace {

using Orvane::Print::SystemPageFormat;
using Orvane::Print::SystemPageGeometry;
using Orvane::Print::SystemPageWriter;

constexpr double Dpi = 600;
constexpr std::int32_t BandRows = 512;
// Three labels across the sheet, one band tall each (70 × 21.7 mm at 600 dpi).
constexpr std::int32_t LabelsAcross = 3;

SystemPageGeometry A4At600()
{
    const auto pixels = Orvane::Rendering::DibRaster::PrintPixels(
        Orvane::Core::MMToPoints(210), Orvane::Core::MMToPoints(297), Dpi, Dpi);
    return { .WidthMM = 210, .HeightMM = 297, .DpiX = Dpi, .DpiY = Dpi, .PixelWidth = pixels.Width,
        .PixelHeight = pixels.Height, .MarginLeftMM = 4.2, .MarginTopMM = 4.2, .MarginRightMM = 4.2,
        .MarginBottomMM = 4.2 };
}

// A deterministic scramble, so that the runs vary from label to label and line to line.
std::uint32_t Scramble(std::uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    return value;
}

// One band of a row of labels, mostly white: three lines of text-like dark runs with grey
// anti-aliased edges, and a barcode of bars 4 to 16 pixels wide. Every band of the sheet is alike.
std::vector<unsigned char> LabelSheetBand(std::int32_t width)
{
    std::vector<unsigned char> band(std::size_t(4) * width * BandRows, 255);
    const std::int32_t labelWidth = width / LabelsAcross;
    auto ink = [&](std::int32_t x, std::int32_t y, unsigned char grey) {
        unsigned char* pixel = &band[4 * (std::size_t(y) * width + x)];
        pixel[0] = pixel[1] = pixel[2] = grey;
    };
    for (std::int32_t label = 0; label < LabelsAcross; ++label) {
        const std::int32_t left = label * labelWidth + 60;
        const std::int32_t right = (label + 1) * labelWidth - 60;
        for (std::int32_t line = 0; line < 3; ++line) {
            const std::int32_t top = 40 + line * 70;
            for (std::int32_t x = left; x < right;) {
                const std::uint32_t random = Scramble(std::uint32_t(label * 7919 + line * 104729 + x));
                const std::int32_t run = 3 + std::int32_t(random % 10);
                const bool dark = (random >> 8) % 3 != 0;
                for (std::int32_t y = top + std::int32_t(random >> 12) % 8; dark && y < top + 48; ++y) {
                    for (std::int32_t dx = 0; dx < run && x + dx < right; ++dx) {
                        ink(x + dx, y, dx == 0 || dx == run - 1 ? 160 : 20);
                    }
                }
                x += run + 2 + std::int32_t(random >> 20) % 4;
            }
        }
        for (std::int32_t x = left; x < right - 300;) {
            const std::uint32_t random = Scramble(std::uint32_t(label * 31 + x));
            const std::int32_t bar = 4 + std::int32_t(random % 13);
            for (std::int32_t y = 260; y < 470; ++y) {
                for (std::int32_t dx = 0; dx < bar; ++dx) {
                    ink(x + dx, y, 0);
                }
            }
            x += bar + 4 + std::int32_t((random >> 8) % 13);
        }
    }
    return band;
}

// The peak resident size since the last reset: the kernel's high-water mark, which getrusage reports.
double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void WritePages(benchmark::State& state, SystemPageFormat format)
{
    const auto pages = static_cast<std::int32_t>(state.range(0));
    const SystemPageGeometry page = A4At600();
    const std::vector<unsigned char> band = LabelSheetBand(page.PixelWidth);
    std::uint64_t written = 0;
    ResetPeak();
    for (auto _ : state) {
        written = 0;
        const auto writer = SystemPageWriter::Open(format, [&](std::span<const std::byte> bytes) {
            written += bytes.size();
        });
        for (std::int32_t index = 0; index < pages; ++index) {
            writer->StartPage(page);
            for (std::int32_t first = 0; first < page.PixelHeight; first += BandRows) {
                const std::int32_t rows = std::min(BandRows, page.PixelHeight - first);
                writer->WriteRows(band.data(), rows, 4 * page.PixelWidth);
            }
            writer->EndPage();
        }
        writer->Finish();
    }
    const std::int64_t inputPerPage = std::int64_t(4) * page.PixelWidth * page.PixelHeight;
    state.SetBytesProcessed(state.iterations() * pages * inputPerPage);
    state.counters["bytes_per_page"] = double(written) / pages;
    state.counters["peak_MiB"] = PeakMiB();
}

BENCHMARK_CAPTURE(WritePages, CupsRaster, SystemPageFormat::CupsRaster)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WritePages, PwgRaster, SystemPageFormat::PwgRaster)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WritePages, PdfImages, SystemPageFormat::PdfImages)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}
