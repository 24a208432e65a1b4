// The home window over 12 recent labels, offscreen: a warm rebuild of the list (the rows made; the
// thumbnails follow from the worker and are waited for outside the measure), and a row selection
// up to its highlight painted (the large preview follows and is not timed).
// Goals: the rebuild within 150 ms, the highlight within 16 ms.
// Run: build/bin/bench_mainwindow --benchmark_filter=Home
#include "support/EditorLabels.h"
#include "support/RoutedApplication.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include "appcore/recents/RecentDocuments.h"
#include "appcore/services/ProgramServices.h"
#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "home/HomeWindow.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

class HomeBenchOwner final : public Tamsel::HomeOwner {
public:
    explicit HomeBenchOwner(std::string profile)
        : profile_(std::move(profile))
    {
    }
    const std::string& ProfileFolder() const override { return profile_; }
    QCoro::Task<> NewZiverManual() override { co_return; }
    std::optional<std::string> ChooseFormatUnavailable() const override { return std::nullopt; }
    QCoro::Task<> ChooseFormat() override { co_return; }
    QCoro::Task<> OpenDocument() override { co_return; }
    void OpenPath(const std::string&) override {}
    Tamsel::RecentUnits Units() const override { return {"мм", 1}; }

private:
    std::string profile_;
};

struct HomeBenchWindow {
    HomeBenchWindow()
    {
        TestSupport::InstallShippedPolicy();
        Tamsel::RecentDocuments store(profile.Path(), [] { return std::chrono::system_clock::now(); });
        store.LoadHistory();
        for (int n = 0; n < 12; ++n) {
            store.Remember(files.Write("label-" + std::to_string(n) + ".ov",
                TestSupport::Label(40 + n, 30, {TestSupport::Text(1, 2, 2, 30, 8), TestSupport::Rectangle(2, 2, 14, 20, 6)})
                    .dump()));
        }
        dialog = Tamsel::HomeWindow::Create(owner, context, home);
        dialog->show();
        WaitForThumbnails();
    }

    // The pictures of every row are in, so that the next rebuild finds their scenes cached.
    void WaitForThumbnails() const
    {
        QElapsedTimer waited;
        waited.start();
        const auto all = [this] {
            for (const Tamsel::Recent& entry : home->History().List()) {
                if (home->Thumbnail(entry.Id).isNull()) {
                    return false;
                }
            }
            return home->Paper() != nullptr;
        };
        while (!all() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        BenchSupport::SettleEvents();
    }

    QApplication& application = BenchSupport::RoutedApplication();
    const Tamsel::ProgramServices services;
    Tamsel::InterfaceStyles styles {Tamsel::UiDispatcher::Application(), Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    const TempFolder profile {
        Tamsel::Paths::At("runtime") + "/home-bench-profile-" + Orvane::Core::GuidText::NewCompact(), {}};
    const TempFolder files;
    HomeBenchOwner owner {profile.Path()};
    Tamsel::HomeWindow* home = nullptr;
    std::unique_ptr<Tamsel::DialogWindow> dialog;
};

void WarmReloadOf12Recents(benchmark::State& state)
{
    HomeBenchWindow window;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.home->Reload();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        window.WaitForThumbnails();
    }
    state.counters["goal_ms"] = 150;
}
BENCHMARK(WarmReloadOf12Recents)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void RowSelectionHighlighted(benchmark::State& state)
{
    HomeBenchWindow window;
    const Tamsel::Recents& list = window.home->History().List();
    std::size_t at = 0;
    for (auto _ : state) {
        const Tamsel::Recent entry = list[at];
        const std::optional<Tamsel::Recent> previous = window.home->Selected();
        const auto start = std::chrono::steady_clock::now();
        window.home->Select(entry);
        // The highlight on screen: both rows painted anew.
        for (Tamsel::UButton* row : window.dialog->findChildren<Tamsel::UButton*>()) {
            const std::string& id = row->Descriptor().Id;
            if (id == "home.recents." + entry.Id || (previous && id == "home.recents." + previous->Id)) {
                row->repaint();
            }
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        at = (at + 1) % list.size();
        BenchSupport::SettleEvents();
    }
    state.counters["goal_ms"] = 16;
}
BENCHMARK(RowSelectionHighlighted)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}
