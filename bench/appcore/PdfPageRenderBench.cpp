// An A4 page drawn at 2048 pixels through the PDF page service, the page program's start included:
// target at most 1 s a page. The page holds a grid of filled and stroked shapes over half its area.
// Run: build/bin/bench_appcore --benchmark_filter=PdfPageRender
#include "appcore/pdf/PdfPages.h"
#include "support/TargetReport.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>

namespace {

std::string DrawnA4(const TempFolder& folder)
{
    const std::string path = folder.Path("a4.pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_t* context = cairo_create(surface);
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 14; ++column) {
            cairo_rectangle(context, 20 + column * 40, 20 + row * 20, 30, 12);
            cairo_set_source_rgb(context, row % 3 / 2.0, column % 4 / 3.0, 0.4);
            cairo_fill_preserve(context);
            cairo_set_source_rgb(context, 0, 0, 0);
            cairo_set_line_width(context, 0.5);
            cairo_stroke(context);
        }
    }
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return path;
}

void BM_PdfPageRenderA4At2048(benchmark::State& state)
{
    const TempFolder folder;
    const Tamsel::Paths::Selection file(DrawnA4(folder), false);
    std::vector<double> times;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const auto image = Tamsel::PdfPages::Render(file, 1, 2048, {});
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        benchmark::DoNotOptimize(image.Png->size());
    }
    BenchSupport::ReportAgainstTarget(state, times, 1000);
}

BENCHMARK(BM_PdfPageRenderA4At2048)->Unit(benchmark::kMillisecond)->Iterations(10);

}
