// The built-in look answering the style engine, warm (the resource files read once before): a few
// typical questions, each walking the rules to the stage that answers it. A re-application pass
// asks about one element, part, state and property at a time, so one answer is the unit.
// Run: build/bin/bench_appearance
#include "appearance/builtin/UiDefaults.h"
#include "toolkit/context/UiContext.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using Tamsel::UiContext;
using Tamsel::UiDefaults;
using Tamsel::UiDescriptor;

struct Ask {
    UiDescriptor element;
    std::string theme;
    std::string part;
    std::string state;
    std::string property;
};

void Answer(benchmark::State& state, const Ask& ask)
{
    const UiDefaults& defaults = UiDefaults::Program();
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaults.Value(ask.element, ask.theme, ask.part, ask.state, ask.property));
    }
}

UiDescriptor Element(const std::string& id, const std::string& family, const std::string& role = "")
{
    return UiContext::Describe(id, id, family, role, std::nullopt);
}

// Falls through every element rule to the generic text colour, remapped to the Text token.
void CaptionTextLight(benchmark::State& state)
{
    Answer(state, {Element("print-window.note", "caption"), "Light", "text", "normal", "color"});
}

// The generic backing of a primary button under the pointer, from the dark palette.
void PrimaryBackingDark(benchmark::State& state)
{
    Answer(state, {Element("print-window.print", "button", "primary"), "Dark", "backing", "hover", "color"});
}

// A row of a token-drawn window: answered by the design-token step.
void DesignRowBackingLight(benchmark::State& state)
{
    Answer(state, {Element("printers.list.items.a", "row"), "Light", "backing", "hover", "color"});
}

// A flag of the sheets window's rows, deep in the first group.
void SheetsRowBorderVisible(benchmark::State& state)
{
    Answer(state, {Element("sheets.pages.items.a", "row", "contentRow"), "Dark", "border", "selected", "visible"});
}

// The Gray theme's own table.
void FieldBackingGray(benchmark::State& state)
{
    Answer(state, {Element("print-window.copies", "field"), "Gray", "backing", "disabled", "color"});
}

// A value of the resolved reference.
void FrozenFontSize(benchmark::State& state)
{
    Answer(state, {Element("editor.titlebar.title", "caption"), "Dark", "font", "normal", "size"});
}

// A font size that every rule passes by.
void GenericFontSize(benchmark::State& state)
{
    Answer(state, {Element("home.heading", "caption", "title"), "Light", "font", "normal", "size"});
}

BENCHMARK(CaptionTextLight);
BENCHMARK(PrimaryBackingDark);
BENCHMARK(DesignRowBackingLight);
BENCHMARK(SheetsRowBorderVisible);
BENCHMARK(FieldBackingGray);
BENCHMARK(FrozenFontSize);
BENCHMARK(GenericFontSize);

}
