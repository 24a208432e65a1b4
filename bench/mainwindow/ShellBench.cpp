// The main editor window, offscreen: the window built and shown (warm, the first one outside the
// measure), a label of about 10 MB of pictures opened to its first painted frame, and the window's
// refresh on the crowded label of 1,000 elements after a drag preview (selection marks only) and
// after a rename (the layers rebuilt), the two arrangement passes (editor and toolbar), and a resize
// across the density threshold arranged and painted once the debounce has run, and the "Файл" menu
// opened from its heading. Each reports its median beside its target.
// Run: build/bin/bench_mainwindow.
#include "support/Guids.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"
#include "support/ThousandElementLabel.h"

#include "canvas/PaperCanvas.h"
#include "documents/paths/Paths.h"
#include "editor/EditorEngine.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/buttons/UButton.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QRandomGenerator>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using BenchSupport::ReportAgainstTarget;
using BenchSupport::SettleEvents;
using BenchSupport::ShownShell;

void BM_ShellBuiltAndShown(benchmark::State& state)
{
    ShownShell();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto shell = ShownShell();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    ReportAgainstTarget(state, times, 500);
}
BENCHMARK(BM_ShellBuiltAndShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Four noisy pictures, about 10 MB of PNG in all, imported as a user would and saved.
std::string PictureLabel(Tamsel::TamselShell& shell)
{
    const std::string path = (BenchSupport::PrivateDataRoot() / "pictures.ov").string();
    auto& author = shell.Author();
    QCoro::waitFor(shell.Tabs().AddDocument(Orvane::Editor::EditorEngine::Blank(100, 60), std::nullopt, true));
    for (int n = 0; n < 4; ++n) {
        QImage image(900, 900, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = QRandomGenerator::global()->generate() | 0xff000000U;
            }
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const std::vector<unsigned char> bytes(png.begin(), png.end());
        author.ImportBytes(bytes, "image/png", "Картинка " + std::to_string(n + 1), false);
    }
    author.Document()->Save(Tamsel::Paths::Selection(path, true));
    QCoro::waitFor(shell.Tabs().Close(shell.Tabs().Active()));
    return path;
}

void BM_PictureLabelToFirstFrame(benchmark::State& state)
{
    auto shell = ShownShell();
    const std::string path = PictureLabel(*shell);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::vector<double> times;
    for (auto _ : state) {
        if (shell->Tabs().Active()) {
            QCoro::waitFor(shell->Tabs().Close(shell->Tabs().Active()));
        }
        SettleEvents();
        const auto start = Clock::now();
        shell->Documents().OpenPath(path);
        SettleEvents();
        shell->Canvas().repaint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    ReportAgainstTarget(state, times, 1000);
}
BENCHMARK(BM_PictureLabelToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

struct CrowdedWindow {
    CrowdedWindow() : shell(BenchSupport::CrowdedShell())
    {
        shell->Author().Select(TestSupport::Guid(TestSupport::ThousandElementLabelText + 1));
        SettleEvents();
    }
    std::unique_ptr<Tamsel::TamselShell> shell;
};

CrowdedWindow& Crowded()
{
    static CrowdedWindow* const crowded = new CrowdedWindow;
    return *crowded;
}

void BM_RefreshAfterDragPreview(benchmark::State& state)
{
    auto& shell = *Crowded().shell;
    auto& author = shell.Author();
    const auto token = author.BeginGesture();
    int step = 0;
    std::vector<double> times;
    for (auto _ : state) {
        author.PreviewMove(token, 0.1 * (++step % 20), 0);
        const auto start = Clock::now();
        shell.Refresh();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    author.CancelGesture(true);
    ReportAgainstTarget(state, times, 2);
}
BENCHMARK(BM_RefreshAfterDragPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_RenameWithLayersRebuild(benchmark::State& state)
{
    auto& shell = *Crowded().shell;
    auto& author = shell.Author();
    int step = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const std::string name = "Имя " + std::to_string(++step);
        author.Document()->Edit([&name](Orvane::Core::Json& document) { document["elements"][0]["name"] = name; });
        const auto start = Clock::now();
        shell.Refresh();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    ReportAgainstTarget(state, times, 10);
}
BENCHMARK(BM_RenameWithLayersRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ArrangeEditor(benchmark::State& state)
{
    auto shell = ShownShell();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        shell->Arrangement().Arrange();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    ReportAgainstTarget(state, times, 2);
}
BENCHMARK(BM_ArrangeEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ArrangeToolbar(benchmark::State& state)
{
    auto shell = ShownShell();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        shell->Toolbar().Arrange();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    ReportAgainstTarget(state, times, 2);
}
BENCHMARK(BM_ArrangeToolbar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// From the debounce's evaluation (the level flips between 1000 and 1280 px) to the painted window:
// the density's metrics, both arrangement passes, the layout and the paint.
void BM_ResizeArrangedAndPainted(benchmark::State& state)
{
    auto shell = ShownShell();
    Tamsel::DensityManager& density = shell->Density();
    const auto settled = [&] {
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (density.Pending(*shell) && Clock::now() < until) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    };
    settled();
    int step = 0;
    std::vector<double> times;
    for (auto _ : state) {
        shell->resize(++step % 2 == 0 ? 1280 : 1000, 800);
        SettleEvents();
        const auto start = Clock::now();
        density.Apply(*shell, false);
        SettleEvents();
        shell->repaint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // The debounce itself still runs; it finds the level decided.
        settled();
    }
    ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_ResizeArrangedAndPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The "Файл" heading clicked: its menu built afresh, every item asked whether its command can run,
// whether it is checked and which chord it shows, and the menu shown and painted; then closed.
void BM_FileMenuOpened(benchmark::State& state)
{
    auto shell = ShownShell();
    const Tamsel::UiBinding* binding = shell->Context().Styles().Find("editor.menu.0.heading");
    auto* heading = binding == nullptr ? nullptr : dynamic_cast<Tamsel::UButton*>(binding->View());
    if (heading == nullptr) {
        state.SkipWithError("no \"Файл\" heading");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        // A click without a press: the second-click rule of menu buttons does not apply.
        heading->click();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr) {
            menu->repaint();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        if (menu == nullptr) {
            state.SkipWithError("the menu did not open");
            return;
        }
        menu->close();
        SettleEvents();
    }
    ReportAgainstTarget(state, times, 10);
}
BENCHMARK(BM_FileMenuOpened)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}
