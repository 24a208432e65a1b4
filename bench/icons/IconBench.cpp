// The interface icons: compiling every shipped icon of both themes from memory, and the whole check
// at start-up (the required icons, then every file read from the disk and compiled), each within a
// budget of well under 100 ms on one core; drawing one compiled icon at 16 and 48 pixels into a
// premultiplied image, as a button paints it.
// Run: build/bin/bench_icons
#include "support/OffscreenApplication.h"
#include "toolkit/icons/VectorIcons.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

using Tamsel::VectorIcons;

const std::filesystem::path IconFolder = std::filesystem::path(ZQ_BIN_DIR) / "Resources" / "InterfaceIcons";


// Every shipped file's bytes, read once: the benchmark measures compiling, not the disk.
std::vector<QByteArray> ShippedFiles()
{
    std::vector<QByteArray> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(IconFolder)) {
        if (entry.path().extension() == ".svg") {
            QFile file(QString::fromStdString(entry.path().string()));
            file.open(QIODevice::ReadOnly);
            files.push_back(file.readAll());
        }
    }
    return files;
}

void CompileEveryShippedIcon(benchmark::State& state)
{
    const std::vector<QByteArray> files = ShippedFiles();
    std::size_t parts = 0;
    for (auto _ : state) {
        for (const QByteArray& file : files) {
            parts += VectorIcons::Compile(file).Parts.size();
        }
    }
    benchmark::DoNotOptimize(parts);
    state.counters["icons"] = static_cast<double>(files.size());
}
BENCHMARK(CompileEveryShippedIcon)->Unit(benchmark::kMillisecond);

void ValidateShippedIcons(benchmark::State& state)
{
    for (auto _ : state) {
        VectorIcons::ValidateFolder(IconFolder);
    }
}
BENCHMARK(ValidateShippedIcons)->Unit(benchmark::kMillisecond);

// "settings" is one of the busiest shipped icons: a gear of arcs, stroked.
void DrawIcon(benchmark::State& state)
{
    BenchSupport::OffscreenApplication();
    const auto size = static_cast<int>(state.range(0));
    const VectorIcons::Artwork& artwork = VectorIcons::Get("light", "settings");
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    const QBrush brush(QColor(0x23, 0x37, 0x47));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        VectorIcons::Draw(painter, artwork, QRectF(0, 0, size, size), brush);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(DrawIcon)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

}
