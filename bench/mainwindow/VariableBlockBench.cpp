// The "Переменные" block over the crowded label of 1,000 elements, offscreen. VariableBlockRebuild20:
// the block made again for 20 variables of the four kinds (five each), from clearing the list to the
// rows and their values made (goal: 3 ms). VariableSettingChange: a counter's step typed in its open
// settings and committed, to the data panel rebuilt with the new value and the canvas's frame painted
// (goal: 30 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=VariableBlock
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "appcore/fields/FieldMaking.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "datapanel/DataBlocks.h"
#include "datapanel/DataPanel.h"
#include "datapanel/variables/VariableBlock.h"
#include "datapanel/variables/VariableTexts.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using VariableClock = std::chrono::steady_clock;

// Empties the list through its layout. takeAt hands over each item, and deleting a layout item
// does not delete the widget it holds, so both are deleted here. The list must already have a
// layout.
void VariableBlockClear(QWidget& list)
{
    while (QLayoutItem* item = list.layout()->takeAt(0)) {
        // The widget goes first because it is reached through the item. For an item without a
        // widget this deletes null, which does nothing.
        delete item->widget();
        delete item;
    }
}

void VariableBlockRebuild20(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    // A copy, so the variables added below never reach the document of the shell.
    Orvane::Core::Json document = *shell.Author().Document()->CurrentShared();
    document["variables"] = Orvane::Core::Json::array();
    for (int i = 0; i < 20; ++i) {
        // The remainder cycles through the kinds: i = 0, 4, 8, 12 and 16 take the first, five
        // variables in all. The number in the name is i + 1, so i = 5 gives the second kind's
        // title and "6".
        const Tamsel::VariableTexts::KindTitle& kind = Tamsel::VariableTexts::Kinds[i % 4];
        document["variables"].push_back(
            Tamsel::FieldMaking::DefaultVariable(kind.Kind, std::string(kind.Title) + " " + std::to_string(i + 1)));
    }
    Tamsel::DataBlocks blocks(shell.Context(), {.KeepOrder = nullptr});
    // Only Changed has a body. The rounds build rows and operate none of them; a round that did
    // would need the matching callback filled in.
    Tamsel::VariableBlock block(shell, blocks, shell.Data().Fields().Drag(), 
        {.Changed = [] {},
            .Refresh = nullptr,
            .ClearSelectedField = nullptr,
            .EditField = nullptr,
            .ShowDataMessage = nullptr,
            .EndInline = nullptr,
            .ApplyFields = nullptr,
            .CounterBackAllowed = nullptr});
    QWidget list;
    // Given its parent, the layout installs itself on the list, which owns it from then on. Both
    // the clearing and the count below rely on it.
    new QVBoxLayout(&list);
    std::vector<double> times;
    for (auto _ : state) {
        // The first round clears an empty list; each later one also pays for deleting the rows of
        // the round before.
        const VariableClock::time_point start = VariableClock::now();
        VariableBlockClear(list);
        block.AddVariableBlock(document, list);
        times.push_back(std::chrono::duration<double, std::milli>(VariableClock::now() - start).count());
        // 20 variables and one further item. The check runs after the time is taken, so it adds
        // nothing to the reported median.
        if (list.layout()->count() != 21) {
            state.SkipWithError("not one row per variable");
            break;
        }
    }
    VariableBlockClear(list);
    BenchSupport::ReportAgainstTarget(state, times, 3);
}
BENCHMARK(VariableBlockRebuild20)->Unit(benchmark::kMillisecond)->Iterations(100);

// Finds the step field by its binding id, or returns null while no such field exists. Every
// rebuild replaces the field, so callers look it up again instead of keeping the pointer.
Tamsel::UField* VariableStepField(Tamsel::TamselShell& shell, const std::string& id)
{
    const std::string wanted = "editor.left.data.var." + id + ".step";
    for (Tamsel::UField* field : shell.findChildren<Tamsel::UField*>()) {
        if (field->Binding().Descriptor().Id == wanted) {
            return field;
        }
    }
    return nullptr;
}

// Works on the shell's own document: its variables are replaced by one counter, whose settings are
// opened before the first round and must be open again after each rebuild.
void VariableSettingChange(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    const Orvane::Core::Json counter = Tamsel::FieldMaking::DefaultVariable("counter", "Счётчик");
    const std::string id = counter["id"].get<std::string>();
    shell.Author().Edit([&](Orvane::Core::Json& document) { document["variables"] = Orvane::Core::Json::array({counter}); });
    shell.Data().Variables().Open(id);
    BenchSupport::SettleEvents();
    BenchSupport::PaintedFrames frames(shell.Canvas());
    std::vector<double> times;
    // Rounds type 2, 3 and so on, up to 41 in the fortieth, so a field left from an earlier round
    // cannot pass for the new value.
    int step = 2;
    for (auto _ : state) {
        Tamsel::UField* field = VariableStepField(shell, id);
        if (field == nullptr) {
            state.SkipWithError("the counter's settings are not open");
            break;
        }
        const QString typed = QString::number(step++);
        field->setText(typed);
        // Counted before the commit, so a frame painted while the panel is still being rebuilt is
        // not missed by the wait below.
        const int painted = frames.Count();
        const VariableClock::time_point start = VariableClock::now();
        // setText does not emit this signal, so the commit is raised by hand.
        emit field->editingFinished();
        // The change runs after the field's own handler; the rebuilt panel holds a new field.
        const QPointer<Tamsel::UField> old(field);
        // The old field already shows the typed text, so the text alone proves nothing: the old
        // field must be gone and a new one must show the value.
        while (old || VariableStepField(shell, id) == nullptr || VariableStepField(shell, id)->text() != typed) {
            QCoreApplication::processEvents();
            if (VariableClock::now() - start > std::chrono::seconds(5)) {
                state.SkipWithError("the panel was not rebuilt");
                return;
            }
        }
        const VariableClock::time_point rebuilt = VariableClock::now();
        if (!frames.WaitBeyond(painted, std::chrono::seconds(5))) {
            state.SkipWithError("the canvas was not painted");
            return;
        }
        // The later of the two ends counts: a panel ready at 12 ms with its frame done at 9 ms
        // gives 12 ms.
        times.push_back(std::chrono::duration<double, std::milli>(std::max(rebuilt, frames.LastEnd()) - start).count());
    }
    shell.Author().Edit([](Orvane::Core::Json& document) { document.erase("variables"); });
    BenchSupport::ReportAgainstTarget(state, times, 30);
}
BENCHMARK(VariableSettingChange)->Unit(benchmark::kMillisecond)->Iterations(40);

}
