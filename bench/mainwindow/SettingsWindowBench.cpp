// The settings window shown, offscreen, over a shown editor window: from the request to the window
// laid out and painted with its values, a remembered printer among them. The first showing stays
// outside the measure. Goal: within 100 ms.
// Run: build/bin/bench_mainwindow --benchmark_filter=Settings
#include "app/settings/RecordingSettingsOwner.h"
#include "support/RoutedApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "settings/SettingsWindow.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

struct SettingsBenchWindows {
    SettingsBenchWindows()
    {
        std::ofstream(printTargets) << R"({"version":1,"labels":{},"sizes":{},"chosen":{"58x40":"label58"}})";
        editor.resize(1280, 800);
        context.Window(editor, "editor");
        editor.show();
        BenchSupport::SettleEvents();
    }
    ~SettingsBenchWindows() { std::filesystem::remove(printTargets); }

    // The time from the request until the window has been painted once.
    double ShowOnce()
    {
        const auto start = std::chrono::steady_clock::now();
        std::optional<QCoro::Task<>> shown(Tamsel::SettingsWindow::Show(context, owner));
        QWidget* window = context.VisibleWindow(Tamsel::SettingsWindow::WindowId);
        BenchSupport::SettleEvents();
        window->repaint();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        window->close();
        // The closed window resumes the showing through posted events.
        while (!shown->isReady()) {
            BenchSupport::SettleEvents();
        }
        return elapsed.count();
    }

    QApplication& application = BenchSupport::RoutedApplication();
    std::string printTargets = (std::filesystem::temp_directory_path()
        / ("zq-bench-print-targets-" + std::to_string(getpid()) + ".json")).string();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget editor;
    SettingsTestSupport::RecordingSettingsOwner owner {printTargets};
};

void BM_SettingsWindowShown(benchmark::State& state)
{
    SettingsBenchWindows windows;
    windows.ShowOnce();
    std::vector<double> times;
    for (auto _ : state) {
        const double seconds = windows.ShowOnce();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    std::ranges::sort(times);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_SettingsWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}
