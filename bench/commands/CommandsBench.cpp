// The command service's budgets: a key press reaching its command's action (at most 1 ms median),
// applying the shortcut profile to the whole table (at most 1 ms), and describing 300 buttons again
// after a chord changed (at most one 16 ms frame). "budget_share" is the time over its budget.
// Run: build/bin/bench_commands
#include "app/commands/CommandTestSupport.h"
#include "commands/CommandTable.h"
#include "commands/KeyRows.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/OffscreenApplication.h"
#include "support/TempFolder.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/RoutedInput.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using CommandTestSupport::CommandWindow;

// A shown window with the service attached, over a profile that overrides a few chords.
struct Stage {
    Stage()
    {
        static const bool installed = [] {
            BenchSupport::OffscreenApplication();
            Tamsel::RoutedInput::Install();
            return true;
        }();
        (void)installed;
        folder.Write("shortcuts.json", R"({"version": 1, "mac": {}, "win": {"open": [{"key": "O", "modifiers": 3}],)"
                                        R"( "export": [], "undo": [{"key": "Z", "modifiers": 2}, {"key": "Back", "modifiers": 1}]}})");
        window = std::make_unique<CommandWindow>(folder.Path("shortcuts.json"));
    }

    const TempFolder folder {Tamsel::Paths::At("runtime/profile/bench-commands/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/profile/bench-commands")}};
    std::unique_ptr<CommandWindow> window;
};

void Report(benchmark::State& state, double budgetSeconds)
{
    state.counters["budget_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * budgetSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void KeyDownToDispatch(benchmark::State& state)
{
    Stage stage;
    auto& window = *stage.window;
    // The last command of the table with a chord of its own: the search walks the whole table.
    const CommandTestSupport::TypedKey key {Qt::Key_Return, "\r", Tamsel::KeyRows[static_cast<std::size_t>(Tamsel::Key::Return)].Keycode};
    for (auto _ : state) {
        window.Press(key);
    }
    benchmark::DoNotOptimize(window.owner.Ran.size());
    if (static_cast<benchmark::IterationCount>(window.owner.Ran.size()) != state.iterations()
        || window.owner.Ran.back() != "accept") {
        state.SkipWithError("the key did not reach its command");
    }
    Report(state, 0.001);
}
BENCHMARK(KeyDownToDispatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ApplyShortcutProfile(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.window->commands.ApplyShortcutProfile();
        benchmark::DoNotOptimize(stage.window->commands.Commands().data());
    }
    Report(state, 0.001);
}
BENCHMARK(ApplyShortcutProfile)->Unit(benchmark::kMicrosecond);

void ShortcutsAppliedOver300Buttons(benchmark::State& state)
{
    Stage stage;
    auto& window = *stage.window;
    const auto& table = window.commands.Commands();
    int made = 0;
    for (const auto& command : table) {
        if (made == 300) {
            break;
        }
        if (command.Id.starts_with("tool.") || command.Id.starts_with("align")) {
            continue;
        }
        auto* button = window.context.Button("editor.toolbar." + command.Id, QString::fromStdString(command.Title), [] {},
            std::string("save"), "button", "", 28);
        button->setParent(&window.window);
        ++made;
    }
    while (made < 300) {
        window.context.Button("editor.tools.align" + std::to_string(made), "Выровнять", [] {})->setParent(&window.window);
        ++made;
    }
    for (auto _ : state) {
        window.commands.ShortcutsApplied();
    }
    Report(state, 0.016);
}
BENCHMARK(ShortcutsAppliedOver300Buttons)->Unit(benchmark::kMillisecond);

}
