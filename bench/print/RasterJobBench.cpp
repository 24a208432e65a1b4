// Printer jobs from label pixels: BGRA to 1 bit, then TSPL and ZPL bytes, for a small and a large label.
#include "print/PrinterDots.h"
#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"
#include "print/jobs/ZiverPrinterJob.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Orvane::Print::MonoRaster;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterJob;
using Orvane::Print::ZiverPrinterProfile;

// Opaque label pixels: black bars, a mid-grey tinted band and white, so all three paths of the conversion run.
std::vector<unsigned char> LabelPixels(std::int32_t width, std::int32_t height)
{
    // Filling with 255 also sets every alpha byte, so the loop writes only the three colour bytes.
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4, 255);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            unsigned char* pixel = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            // With a height of 300, rows 0 to 99 hold bars three pixels wide (x 0 to 2 black, 3 to
            // 5 white), rows 100 to 199 are grey 128 and the rest white.
            const unsigned char grey = y < height / 3 ? (x / 3 % 2 == 0 ? 0 : 255) : (y < 2 * height / 3 ? 128 : 255);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    return pixels;
}

void LabelJob(benchmark::State& state, PrinterLanguage language, std::int32_t dpi, double widthMm, double heightMm)
{
    // The profile and the pixel size come from the same millimetres and dpi, so the raster fits
    // the label it is sent for.
    const ZiverPrinterProfile profile({.Id = "bench",
        .Language = language,
        .Dpi = dpi,
        .ZiverWidthMm = widthMm,
        .ZiverHeightMm = heightMm});
    const std::int32_t width = Orvane::Print::DotsFromMm(widthMm, dpi);
    const std::int32_t height = Orvane::Print::DotsFromMm(heightMm, dpi);
    const std::vector<unsigned char> pixels = LabelPixels(width, height);
    // The same grey as the middle band, 128 in each channel; change one and the other must follow.
    const std::vector<std::int32_t> tints {0x808080};
    for (auto _ : state) {
        // Rows are packed without padding, so the stride is four bytes per pixel times the width.
        const MonoRaster raster = MonoRaster::FromBgra(pixels, width, height, 4 * width, 128, tints);
        const std::vector<unsigned char> job = language == PrinterLanguage::Tspl
            ? ZiverPrinterJob::Tspl(profile, raster, 1, true)
            : ZiverPrinterJob::ZplRaster(profile, raster, 1);
        // Keeps the compiler from dropping a job whose bytes nobody reads.
        benchmark::DoNotOptimize(job.data());
    }
    // Items are pixels, so the rate compares across label sizes. The cast comes first to make the
    // product 64-bit.
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

BENCHMARK_CAPTURE(LabelJob, Tspl58x40At203, PrinterLanguage::Tspl, 203, 58.0, 40.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LabelJob, Zpl58x40At203, PrinterLanguage::Zpl, 203, 58.0, 40.0)->Unit(benchmark::kMillisecond);
// About 1181 by 1772 dots, some 14 times the pixels of the small label.
BENCHMARK_CAPTURE(LabelJob, Tspl100x150At300, PrinterLanguage::Tspl, 300, 100.0, 150.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LabelJob, Zpl100x150At300, PrinterLanguage::Zpl, 300, 100.0, 150.0)->Unit(benchmark::kMillisecond);

}
