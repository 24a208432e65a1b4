// The style engine's hot paths: one warm Resolve of a property five levels below the top of its
// chain in a profile of 400 values, and one re-application pass over 2,000 bound, shown controls
// queued with metrics. The budget of a pass is one 16 ms frame: "share_of_16ms_frame" below 1.
// Run: build/bin/bench_styles
#include "support/OffscreenApplication.h"
#include "appearance/elements/IUiBound.h"
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/styles/StyleDefaults.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tamsel::InterfaceStyles;
using Tamsel::PaintValue;


// A built-in look looked up by style key, as a table of defaults is; anything else is the number 0.
class TableDefaults final : public Tamsel::StyleDefaults {
public:
    PaintValue Value(const Tamsel::UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override
    {
        const auto found = values.find(InterfaceStyles::Key(theme, element.Id, part, state, property));
        return found == values.end() ? PaintValue::Num(0) : found->second;
    }

    bool HasFrozen(const Tamsel::UiDescriptor&, const std::string&, const std::string&, const std::string&,
        const std::string&) const override
    {
        return false;
    }

    std::map<std::string, PaintValue> values;
};

// A styled control whose apply resolves what it paints and measures, then asks for a repaint.
class Control : public QWidget, public Tamsel::IUiBound {
public:
    Control(InterfaceStyles& styles, const std::string& id, const std::string& family, QWidget* parent)
        : QWidget(parent)
        , binding_(styles, this, Tamsel::UiContext::Describe(id, id, family, "", std::nullopt),
              Tamsel::UiBinding::ApplyCallback([this, &styles](bool metrics) {
                  const Tamsel::UiDescriptor& self = binding_.Descriptor();
                  benchmark::DoNotOptimize(styles.Resolve(self, "backing", "normal", "color"));
                  benchmark::DoNotOptimize(styles.Resolve(self, "text", "normal", "color"));
                  if (metrics) {
                      benchmark::DoNotOptimize(styles.Resolve(self, "font", "normal", "size"));
                  }
                  update();
              }))
    {
    }

    Tamsel::UiBinding& Binding() override { return binding_; }

private:
    Tamsel::UiBinding binding_;
};

// 400 values: backing and text colours of 200 elements that are not on the resolved chain, so the
// lookups miss in a map of realistic size.
void FillProfile(Tamsel::InterfaceProfile& profile)
{
    for (int index = 0; index < 200; ++index) {
        const std::string target = "bench.elsewhere." + std::to_string(index);
        profile.Values.insert_or_assign(
            InterfaceStyles::Key("Dark", target, "backing", "normal", "color"), PaintValue::Color({0.1, 0.2, 0.3, 1}));
        profile.Values.insert_or_assign(
            InterfaceStyles::Key("Dark", target, "text", "normal", "color"), PaintValue::Color({0.9, 0.9, 0.9, 1}));
    }
}

struct Engine {
    Engine()
    {
        BenchSupport::OffscreenApplication();
        FillProfile(styles.EditDraft());
        styles.SetPreviewDraft(true);
    }

    TableDefaults defaults;
    Tamsel::UiDispatcher dispatcher;
    InterfaceStyles styles {dispatcher, defaults};
};

// Resolve of the leaf of bench.l0 > l1 > ... > l5. Arg 0: the text colour falls through the whole
// inheritance walk to the built-in value; 1: the top of the chain holds it; 2: the leaf holds its own.
void BM_ResolveWarm(benchmark::State& state)
{
    Engine engine;
    InterfaceStyles& styles = engine.styles;
    QWidget window;
    window.show();
    QWidget* parent = &window;
    std::string id = "bench";
    for (int level = 0; level <= 5; ++level) {
        id += ".l" + std::to_string(level);
        auto* control = new Control(styles, id, level == 5 ? "button" : "panel", parent);
        control->show();
        parent = control;
    }
    const std::string leafId = id;
    if (state.range(0) == 1) {
        styles.EditDraft().Values.insert_or_assign(
            InterfaceStyles::Key("Dark", "bench.l0", "text", "normal", "color"), PaintValue::Color({1, 0, 0, 1}));
    } else if (state.range(0) == 2) {
        styles.EditDraft().Values.insert_or_assign(
            InterfaceStyles::Key("Dark", leafId, "text", "normal", "color"), PaintValue::Color({1, 0, 0, 1}));
    }
    const Tamsel::UiDescriptor leaf = *styles.CatalogueEntry(leafId);
    for (auto _ : state) {
        benchmark::DoNotOptimize(styles.Resolve(leaf, "text", "normal", "color"));
    }
}
BENCHMARK(BM_ResolveWarm)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// 100 panels of 19 rows each, all bound and shown: 2,000 controls. Every panel has a layout, so a
// metrics apply invalidates a real layout.
std::unique_ptr<QWidget> Window(InterfaceStyles& styles, std::vector<std::string>& ids)
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    for (int panelIndex = 0; panelIndex < 100; ++panelIndex) {
        const std::string panelId = "bench.panel" + std::to_string(panelIndex);
        auto* panel = new Control(styles, panelId, "panel", nullptr);
        auto* rows = new QVBoxLayout(panel);
        ids.push_back(panelId);
        for (int rowIndex = 0; rowIndex < 19; ++rowIndex) {
            const std::string rowId = panelId + ".row" + std::to_string(rowIndex);
            rows->addWidget(new Control(styles, rowId, "row", nullptr));
            ids.push_back(rowId);
        }
        grid->addWidget(panel, panelIndex / 10, panelIndex % 10);
    }
    window->resize(2000, 2000);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// Queue all 2,000 with metrics and run the pass, as a theme switch does; the event-loop turn that
// follows (layout, paint) is left out, and the stale posted pass it holds runs outside the timing.
void BM_ReapplyPassOf2000Controls(benchmark::State& state)
{
    Engine engine;
    std::vector<std::string> ids;
    const auto window = Window(engine.styles, ids);
    std::chrono::duration<double> elapsed {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.styles.Queue(ids, true);
        engine.styles.Flush();
        elapsed += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["share_of_16ms_frame"] = elapsed.count() / double(state.iterations()) / 0.016;
}
BENCHMARK(BM_ReapplyPassOf2000Controls)->Unit(benchmark::kMicrosecond);

// The same request let run by the event loop: the posted pass, then the layouts it invalidated.
void BM_ReapplyPassOf2000ControlsWithLayout(benchmark::State& state)
{
    Engine engine;
    std::vector<std::string> ids;
    const auto window = Window(engine.styles, ids);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine.styles.Queue(ids, true);
        QCoreApplication::processEvents();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["share_of_16ms_frame"] = elapsed.count() / double(state.iterations()) / 0.016;
}
BENCHMARK(BM_ReapplyPassOf2000ControlsWithLayout)->Unit(benchmark::kMicrosecond);

}
