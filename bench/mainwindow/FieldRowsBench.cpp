// The data panel's field rows over the crowded label of 1,000 elements, offscreen. FieldDragMove:
// one pointer move of a started field drag over the label, from the move to the end of the canvas
// paint that shows the new drop mark (drop target, hit test, mark, redraw; goal: 16 ms at p95).
// FieldDrop: a column dropped onto a text of the label, from the release to the field rows shown again
// (the edit and the rebuild; goal: 50 ms), beside the very edit the drop decides run as a plain edit (plain_edit_*). FieldRowsShow16384: the rows of a table of 16,384
// columns shown, from Show to the rows in view made (goal: 50 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=FieldRows
#include "support/ClickToFrame.h"
#include "support/Guids.h"
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "appcore/fields/FieldDrop.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "datapanel/DataPanel.h"
#include "datapanel/fields/FieldPlacement.h"
#include "datapanel/fields/FieldRows.h"
#include "editor/DocumentSession.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/scrolling/UScroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Tamsel::FieldListEntry;

double FieldBenchMs(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

std::vector<FieldListEntry> FieldBenchEntries(int columns)
{
    std::vector<FieldListEntry> entries {FieldListEntry::FieldsHeading()};
    for (int i = 0; i < columns; ++i) {
        entries.push_back(FieldListEntry::Field("Столбец " + std::to_string(i + 1), "Значение " + std::to_string(i)));
    }
    return entries;
}

// The rows over the window's left side, a drop placed on the label and the rows shown again after it.
struct FieldBenchRows {
    explicit FieldBenchRows(Tamsel::TamselShell& shell)
        : placement(shell,
              {.EndInline = nullptr,
                  .ApplyFields = nullptr,
                  .ReadTable = [] { return std::optional<Tamsel::TableData>(); },
                  .MatrixKind = [](const std::string&) { return std::string("gs1DataMatrix"); },
                  .ShowDataMessage = [&shell](const std::string& text) { shell.Data().ShowDataMessage(text); },
                  .DropVariable = nullptr,
                  .Rebuild = [this] { rows.Show(FieldBenchEntries(50)); }})
        , rows(shell,
              {.SelectionChanged = nullptr,
                  .SourceTile = nullptr,
                  .InlineDropIndex = nullptr,
                  .SetInlineInsertion = nullptr,
                  .InsertInline = nullptr,
                  .DropField =
                      [this](const std::string& payload, const std::string& value,
                          const std::optional<std::string>& target, Tamsel::LabelPoint point) {
                          placement.DropField(payload, value, target, point);
                      },
                  .VariableClicked = nullptr})
        , scroll(new Tamsel::UScroll(shell.Context(), "bench.fields.scroll", &shell))
    {
        scroll->SetContent(rows.Widget());
        scroll->setGeometry(0, 120, 300, 420);
        scroll->show();
        scroll->raise();
        rows.Show(FieldBenchEntries(50));
        BenchSupport::SettleEvents();
    }
    ~FieldBenchRows() { delete scroll; }

    QWidget* FirstField() const { return rows.Panel()->Row(1); }

    Tamsel::FieldPlacement placement;
    Tamsel::FieldRows rows;
    Tamsel::UScroll* scroll;
};

void FieldBenchSend(QWidget& row, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, row.mapFromGlobal(QPointF(global)), QPointF(global), button, held, {});
    QApplication::sendEvent(&row, &event);
}

QPoint FieldBenchOnLabel(Tamsel::TamselShell& shell, double xMM, double yMM)
{
    return shell.Canvas().mapToGlobal(shell.Canvas().ToScreen(xMM, yMM).toPoint());
}

void FieldRowsDragMove(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    FieldBenchRows bench(shell);
    QWidget* row = bench.FirstField();
    if (row == nullptr) {
        state.SkipWithError("no field row");
        return;
    }
    QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
    FieldBenchSend(*row, QEvent::MouseMove, row->mapToGlobal(row->rect().center()) + QPoint(10, 0), Qt::NoButton,
        Qt::LeftButton);
    BenchSupport::PaintedFrames painted(shell.Canvas());
    int step = 0;
    // The moves follow each other as a drag's do, with nothing settled between them.
    const std::vector<double> times = BenchSupport::StepsToFrame(state, painted,
        {.Step =
                [&] {
                    // Across the crowded label, over its objects and the spaces between them.
                    const double x = 5 + (step * 7) % 48;
                    const double y = 5 + (step * 3) % 30;
                    ++step;
                    FieldBenchSend(*row, QEvent::MouseMove, FieldBenchOnLabel(shell, x, y), Qt::NoButton, Qt::LeftButton);
                },
            .After = [] {},
            .Unpainted = "the canvas was not painted"});
    QTest::keyClick(&shell, Qt::Key_Escape);
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(FieldRowsDragMove)->Unit(benchmark::kMillisecond)->Iterations(100);

void FieldRowsDrop(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    FieldBenchRows bench(shell);
    std::vector<double> times;
    std::vector<double> plainEdits;
    for (auto _ : state) {
        QWidget* row = bench.FirstField();
        if (row == nullptr) {
            state.SkipWithError("no field row");
            break;
        }
        // Onto the label's first text, whose word the column's token replaces.
        const QPoint at = FieldBenchOnLabel(shell, 1.9, 2);
        QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
        FieldBenchSend(*row, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        const std::size_t steps = shell.Author().Document()->UndoCount();
        const Clock::time_point start = Clock::now();
        FieldBenchSend(*row, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        times.push_back(FieldBenchMs(Clock::now() - start));
        if (shell.Author().Document()->UndoCount() != steps + 1) {
            state.SkipWithError("the drop made no edit");
            break;
        }
        state.PauseTiming();
        shell.Author().History(false);
        BenchSupport::SettleEvents();
        // The very edit the drop decides, run as a plain edit of the stage: what the editor's edit of
        // this label costs without the drop around it.
        const Tamsel::DropDecision decision = Tamsel::DropColumn(*shell.Author().Document()->CurrentShared(),
            {.Column = "Столбец 1", .Value = "Значение 0", .TargetId = TestSupport::Guid(1),
                .Point = {1.9, 2}},
            {.Table = nullptr, .Encode = nullptr,
                .NewElement = [&shell](std::string_view kind) { return shell.Author().NewElement(kind); }});
        if (!decision.Edit) {
            state.SkipWithError("the plain edit found nothing to change");
            break;
        }
        const Clock::time_point plain = Clock::now();
        shell.Author().Edit([&decision](Orvane::Core::Json& document) { decision.Edit->Apply(document); });
        plainEdits.push_back(FieldBenchMs(Clock::now() - plain));
        shell.Author().History(false);
        BenchSupport::SettleEvents();
        state.ResumeTiming();
    }
    BenchSupport::ReportAgainstTarget(state, times, 50);
    BenchSupport::ReportPercentiles(state, "plain_edit", plainEdits);
}
BENCHMARK(FieldRowsDrop)->Unit(benchmark::kMillisecond)->Iterations(30);

void FieldRowsShow16384(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    FieldBenchRows bench(shell);
    const std::vector<FieldListEntry> entries = FieldBenchEntries(16384);
    std::vector<double> times;
    for (auto _ : state) {
        std::vector<FieldListEntry> shown = entries;
        const Clock::time_point start = Clock::now();
        bench.rows.Show(std::move(shown));
        bench.rows.Panel()->Update();
        QApplication::processEvents();
        times.push_back(FieldBenchMs(Clock::now() - start));
        if (bench.rows.Panel()->CreatedCount() == 0) {
            state.SkipWithError("no rows were made");
            break;
        }
        state.PauseTiming();
        bench.rows.Show(FieldBenchEntries(50));
        BenchSupport::SettleEvents();
        state.ResumeTiming();
    }
    BenchSupport::ReportAgainstTarget(state, times, 50);
}
BENCHMARK(FieldRowsShow16384)->Unit(benchmark::kMillisecond)->Iterations(20);

}
