// A label on its way to a label printer: the raster of its scene at the printer's resolution, then
// that raster as 1-bit TSPL or ZPL job bytes, each measured alone so the two costs can be compared.
#include "rendering/SceneConstructionLabels.h"

#include "appcore/scenes/SceneBuilder.h"
#include "print/PrinterDots.h"
#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"
#include "print/jobs/ZiverPrinterJob.h"
#include "rendering/export/DibRaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Orvane::Print::MonoRaster;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterJob;
using Orvane::Print::ZiverPrinterProfile;

enum LabelKind : std::int64_t { Product, Shipping };
// Draw: the scene to BGRA pixels; Tspl, Zpl: those pixels to 1 bit and to the job's bytes.
enum Stage : std::int64_t { Draw, Tspl, Zpl };

struct PrinterLabel {
    std::unique_ptr<Tamsel::Scene> scene;
    ZiverPrinterProfile::Fields profile;
};

// One session for every label, as a window's.
Tamsel::TextShaper& Shaper()
{
    static Tamsel::TextShaper shaper;
    return shaper;
}

PrinterLabel MakeLabel(LabelKind kind)
{
    ConstructionTests::InstallShippedPolicy();
    const bool product = kind == Product;
    auto document = std::make_shared<const Orvane::Core::Json>(
        product ? ConstructionTests::Labels::Product() : ConstructionTests::Labels::Shipping());
    return {Tamsel::SceneBuilder::BuildForPrint(document, &Shaper()),
        {.Id = "bench",
            .Dpi = product ? 203 : 300,
            .ZiverWidthMm = product ? 58.0 : 100.0,
            .ZiverHeightMm = product ? 40.0 : 150.0}};
}

// The pixels the job is made from, as the printer route draws them.
Orvane::Rendering::DibImage DrawPixels(const PrinterLabel& label)
{
    const double dpi = label.profile.Dpi;
    return Orvane::Rendering::DibRaster::Bgra(*label.scene, dpi, dpi, false, &Shaper().Session().CoverageMasks());
}

std::vector<unsigned char> JobBytes(
    const PrinterLabel& label, const Orvane::Rendering::DibImage& image, PrinterLanguage language)
{
    const std::vector<std::int32_t> tints = ZiverPrinterJob::Tints(*label.scene);
    ZiverPrinterProfile::Fields fields = label.profile;
    fields.Language = language;
    const ZiverPrinterProfile profile(fields);
    // Cut to the label in dots, as the route does.
    const MonoRaster raster = MonoRaster::FromBgra(image.Bytes, image.Width, image.Height, image.Stride, 128, tints)
                                  .Crop(std::min(image.Width, profile.WidthDots()),
                                      std::min(image.Height, profile.HeightDots()));
    return language == PrinterLanguage::Tspl ? ZiverPrinterJob::Tspl(profile, raster, 1, true)
                                             : ZiverPrinterJob::ZplRaster(profile, raster, 1);
}

void PrinterJob(benchmark::State& state)
{
    const PrinterLabel label = MakeLabel(LabelKind(state.range(0)));
    const auto stage = Stage(state.range(1));
    const auto image = DrawPixels(label);
    for (auto _ : state) {
        if (stage == Draw) {
            benchmark::DoNotOptimize(DrawPixels(label).Bytes.data());
        } else {
            benchmark::DoNotOptimize(
                JobBytes(label, image, stage == Tspl ? PrinterLanguage::Tspl : PrinterLanguage::Zpl).data());
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrinterJob)
    ->ArgNames({"label", "stage"})
    ->ArgsProduct({{Product, Shipping}, {Draw, Tspl, Zpl}})
    ->Unit(benchmark::kMillisecond);

}
