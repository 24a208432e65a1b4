// A pop-up menu of 12 items (two separators, a dimmed item, a check item, shortcut texts), offscreen:
// from the call to the menu laid out, shown and painted. Closing is not timed.
// Goal: shown within 10 ms.
// Run: build/bin/bench_controls --benchmark_filter=LocalMenu
#include "support/RoutedApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/LocalMenu.h"

#include <QMenu>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Called afresh for every opening, inside the timed span, so making the 12 captions and actions
// counts towards the result. The "-" and "#locked" ids get a caption and an action like the rest.
std::vector<Tamsel::LocalMenuItem> LocalMenuBenchItems()
{
    const char* ids[]
        = {"cut", "copy", "paste", "-", "duplicate", "#locked", "delete", "-", "front", "back", "rulers", "grid"};
    std::vector<Tamsel::LocalMenuItem> items;
    for (const char* id : ids) {
        items.push_back({id, QStringLiteral("Пункт %1").arg(QString::fromLatin1(id)), [] {}});
    }
    return items;
}

// Member order matters: the application must exist before the widgets, and the context is built on
// the styles, which are built on the dispatcher. The target is declared after its parent, so it is
// destroyed first and has left the editor before the editor deletes its remaining children.
struct LocalMenuBenchEditor {
    LocalMenuBenchEditor()
    {
        editor.resize(1200, 800);
        context.Window(editor, "editor");
        target.setGeometry(20, 20, 120, 32);
        editor.show();
        // Works off the events of the editor's own first showing here, so that the first timed
        // opening does not pay for them.
        BenchSupport::SettleEvents();
    }

    QApplication& application = BenchSupport::RoutedApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget editor;
    QWidget target {&editor};
};

void BM_LocalMenuOpen12(benchmark::State& state)
{
    LocalMenuBenchEditor bench;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QMenu* menu = Tamsel::LocalMenu::Open(bench.context, bench.editor, bench.target, "editor.canvas.menu",
            LocalMenuBenchItems(), [] { return true; }, true,
            [](const std::string& id) { return id == "copy" ? QStringLiteral("Ctrl+C") : QString(); },
            [](const std::string& id) { return id == "rulers"; });
        // Stays before the second clock reading: layout and painting that wait in the event queue
        // belong to the measured opening.
        BenchSupport::SettleEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!menu || !menu->isVisible()) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("the menu did not open");
            break;
        }
        menu->close();
        // Handles what closing leaves in the queue now, or the next iteration would be charged for
        // it.
        BenchSupport::SettleEvents();
    }
}
BENCHMARK(BM_LocalMenuOpen12)->UseManualTime()->Unit(benchmark::kMillisecond);

}
