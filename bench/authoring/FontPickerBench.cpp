// The font family picker (the choice picker "Шрифт") with 500 family names, offscreen: one typed
// character in its search field until the list is rebuilt and its rows near the viewport painted.
// Goal: within 16 ms a keystroke.
// Run: build/bin/bench_authoring --benchmark_filter=FontPicker
#include "support/PickerHost.h"
#include "support/TargetReport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

// 25 × 20 made-up families, named as installed fonts are: a name, then a width or a style.
std::vector<Tamsel::ChoiceOption> FontPickerFamilies()
{
    const std::array<const char*, 25> names {"Aldera", "Brisk", "Corvin", "Dunmore", "Elvan", "Fenwick", "Galder",
        "Harlow", "Istra", "Jarvis", "Kestrel", "Lumen", "Marrow", "Norvik", "Oberon", "Pellam", "Quarry", "Rowan",
        "Selwyn", "Tarn", "Umber", "Vesper", "Wexford", "Yarrow", "Zephyr"};
    const std::array<const char*, 20> kinds {"Sans", "Serif", "Mono", "Display", "Text", "Condensed", "Rounded", "Slab",
        "Script", "Grotesk", "Sans Condensed", "Serif Display", "Mono Light", "Text Pro", "Book", "Caption",
        "Headline", "Sans UI", "Serif Pro", "Narrow"};
    std::vector<Tamsel::ChoiceOption> families;
    for (const char* name : names) {
        for (const char* kind : kinds) {
            const std::string family = std::string(name) + " " + kind;
            families.push_back({family, family});
        }
    }
    return families;
}

struct FontPickerKey {
    Qt::Key Key;
    QString Text;
};

void BM_FontPickerKeystroke500(benchmark::State& state)
{
    BenchSupport::PickerHost host("font", "Шрифт", FontPickerFamilies());
    QCoro::Task<std::optional<std::string>> task;
    Tamsel::DialogWindow* dialog = host.Open(task);
    Tamsel::UField* search = BenchSupport::PickerHost::Search(dialog);
    if (!search) {
        state.SkipWithError("the picker did not open");
        return;
    }
    // "Ser" typed and erased again: from all 500 to most of them, to fewer, and back.
    const std::array<FontPickerKey, 6> keys {{{Qt::Key_S, QStringLiteral("S")}, {Qt::Key_E, QStringLiteral("e")},
        {Qt::Key_R, QStringLiteral("r")}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}}};
    std::size_t next = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const FontPickerKey& key = keys[next];
        next = (next + 1) % keys.size();
        const auto start = std::chrono::steady_clock::now();
        BenchSupport::PickerHost::Keystroke(*search, key.Key, key.Text);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    BenchSupport::PickerHost::Close(dialog);
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_FontPickerKeystroke500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

}
