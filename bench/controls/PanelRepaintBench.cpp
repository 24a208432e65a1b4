// A panel of 500 mixed controls (buttons, check boxes, labels, fields, number boxes, separators)
// painted whole into an image, as a window repaints after a theme change: every control resolves
// its look afresh. "share_of_16ms_frame" is one full repaint over a 16 ms frame; a second case
// changes the theme first, so the style pass is paid too.
// Run: build/bin/bench_controls
#include "support/OffscreenApplication.h"
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/builtin/UiDefaults.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr double FrameSeconds = 0.016;
constexpr int Controls = 500;
constexpr int Columns = 10;

// The host is declared last and so destroyed first: the controls it owns go while the context,
// styles and dispatcher they were made with still exist.
struct MixedPanel {
    MixedPanel()
    {
        auto* grid = new QGridLayout(&host);
        grid->setSpacing(4);
        for (int index = 0; index < Controls; ++index) {
            // Fills row by row: index 37 lands in row 3, column 7. Adding a control to the host's
            // grid also makes the host its parent and owner.
            grid->addWidget(Make(index), index / Columns, index % Columns);
        }
        // 500 controls in 10 columns make 50 rows, so the height asked for is 50 * 36 = 1800.
        host.resize(1600, Controls / Columns * 36);
        host.show();
        // Lets the first showing finish before any timing starts.
        QCoreApplication::processEvents();
    }

    // Picks the kind by the remainder of 6, so neighbours differ. As 500 = 83 * 6 + 2, kinds 0 and
    // 1 occur 84 times and the others 83. The index in the id keeps the ids distinct.
    QWidget* Make(int index)
    {
        const std::string id = "bench.panel." + std::to_string(index);
        switch (index % 6) {
        case 0:
            // Index 0, 12, 24 and so on are "primary", which is every second button of this kind.
            return context.Button(id, "Сохранить", [] {}, std::nullopt, "button", index % 12 == 0 ? "primary" : "", 32);
        case 1: {
            Tamsel::UButton* box = context.Button(id, "Флажок", [] {}, std::nullopt, "toggle", "", 32);
            box->CheckBox = true;
            return box;
        }
        case 2:
            return context.Ziver(id, "Подпись поля", "", std::nullopt, "caption");
        case 3:
            return context.Field(id, "Название", "Товар 12", "");
        case 4: {
            Tamsel::UField* number = context.Field(id, "Количество", "1,5", "numericField");
            Tamsel::UField::Numeric(*number, {Tamsel::StepChoice {id, std::nullopt, {}}, {}}, false);
            return number;
        }
        default:
            return context.Button(id, "Печать", [] {}, "print", "icon", "", 32);
        }
    }

    QApplication& application = BenchSupport::OffscreenApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget host;
};

void Repaint(benchmark::State& state, bool themeChange)
{
    MixedPanel panel;
    // Sized from the host after it was shown, so it matches the size the layout really gave.
    QImage image(panel.host.size(), QImage::Format_ARGB32_Premultiplied);
    bool dark = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (themeChange) {
            // Flipping on each pass means that two passes in a row never ask for the same theme;
            // repeating one might leave nothing to restyle.
            dark = !dark;
            panel.styles.SetTheme(dark ? "Dark" : "Light");
            // Delivers events queued by the theme change before painting, so their cost falls in
            // the same pass.
            QCoreApplication::processEvents();
        }
        // Paints the host and its children at once, without waiting for a paint event.
        panel.host.render(&image);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The mean time of a pass divided by the frame: 8 ms gives 0.5, and anything above 1 does not
    // fit. The clock runs around the whole loop, so a theme change is included when asked for.
    state.counters["share_of_16ms_frame"] = elapsed.count() / double(state.iterations()) / FrameSeconds;
}

void RepaintOf500Controls(benchmark::State& state) { Repaint(state, false); }
BENCHMARK(RepaintOf500Controls)->Unit(benchmark::kMillisecond);

void ThemeChangeAndRepaintOf500Controls(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(ThemeChangeAndRepaintOf500Controls)->Unit(benchmark::kMillisecond);

}
