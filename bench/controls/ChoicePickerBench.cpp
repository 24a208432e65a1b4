// The choice picker with 300 options, offscreen: opening it (the dialog laid out, shown, its first
// rows made and painted) and one search keystroke (a key press in the field, the list refilled, the
// rows near the viewport made and painted). Closing is not timed.
// Goals: open within 50 ms, each keystroke within 16 ms.
// Run: build/bin/bench_controls --benchmark_filter=ChoicePicker
#include "support/RoutedApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int PickerBenchOptions = 300;

// Font-like captions, so that a typed digit keeps about a tenth of them.
std::vector<Tamsel::ChoiceOption> PickerBenchFonts()
{
    std::vector<Tamsel::ChoiceOption> options;
    for (int index = 0; index < PickerBenchOptions; ++index) {
        const std::string name = "Шрифт " + std::to_string(index) + " Regular";
        options.push_back({name, name});
    }
    return options;
}

struct PickerBenchEditor {
    PickerBenchEditor()
    {
        editor.resize(1200, 800);
        context.Window(editor, "editor");
        editor.show();
        BenchSupport::SettleEvents();
    }

    Tamsel::DialogWindow* Open(QCoro::Task<std::optional<std::string>>& task)
    {
        task = Tamsel::ChoicePicker::PickValue(context, &editor, "font", "Шрифт", fonts);
        BenchSupport::SettleEvents();
        return dynamic_cast<Tamsel::DialogWindow*>(context.VisibleWindow(Tamsel::ChoicePicker::WindowId));
    }

    void Close(Tamsel::DialogWindow* dialog)
    {
        dialog->reject();
        BenchSupport::SettleEvents();
    }

    QApplication& application = BenchSupport::RoutedApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget editor;
    const std::vector<Tamsel::ChoiceOption> fonts = PickerBenchFonts();
};

void BM_ChoicePickerOpen300(benchmark::State& state)
{
    PickerBenchEditor bench;
    for (auto _ : state) {
        QCoro::Task<std::optional<std::string>> task;
        const auto start = std::chrono::steady_clock::now();
        Tamsel::DialogWindow* dialog = bench.Open(task);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!dialog) {
            state.SkipWithError("the picker did not open");
            break;
        }
        bench.Close(dialog);
    }
}
BENCHMARK(BM_ChoicePickerOpen300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChoicePickerKeystroke300(benchmark::State& state)
{
    PickerBenchEditor bench;
    QCoro::Task<std::optional<std::string>> task;
    Tamsel::DialogWindow* dialog = bench.Open(task);
    auto* search = dialog ? dialog->findChild<Tamsel::UField*>() : nullptr;
    if (!search) {
        state.SkipWithError("the picker did not open");
        return;
    }
    // A digit, then Backspace: every keystroke refills the list, a tenth of it and back to all.
    bool typed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_1, Qt::NoModifier,
            typed ? QString() : QStringLiteral("1"));
        QCoreApplication::sendEvent(search, &press);
        BenchSupport::SettleEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        typed = !typed;
    }
    bench.Close(dialog);
}
BENCHMARK(BM_ChoicePickerKeystroke300)->UseManualTime()->Unit(benchmark::kMillisecond);

}
