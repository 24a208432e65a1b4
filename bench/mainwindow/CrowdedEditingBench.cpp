// The main window editing labels of 50, 300 and 1,000 objects (texts, EAN-13 and QR codes, pictures
// and a group), offscreen, through real input events: one object dragged (a press, 30 moves and the
// release), an arrow nudge, a character typed on the label, Control + Z, a position typed into the
// inspector and Enter, a Control + wheel notch and a click on the other of two tabs.
// frame_*: from the event to the end of the paint that shows it (the canvas's; the inline editor's
// for the typed character). idle_*: from there until the event loop, waiting as the program's own
// does, has had nothing to deliver for 50 ms with the recovery files up to date (the recovery write
// waits 0.4 s after a change); idle_busy_*: the UI thread's processor time in that span.
// Goals: 50 objects every frame within 4 ms; 300 within 16 ms at p95 and the work after a drag's
// release within 100 ms; 1,000 within 16 ms median and 33 ms at p95. Six steps a case (three
// drags of 32 events) after an untimed one, so the set runs in about two minutes: p95 of so few
// samples is near their slowest. The last case drags on the 1,000-object label for a minute and
// reports how much the resident memory grew (goal: less than 50 MB), caches filled and churned.
// Run: build/bin/bench_mainwindow --benchmark_filter=CrowdedEditing
#include "support/MixedObjectLabel.h"
#include "support/PaintedFrames.h"
#include "support/ResidentMemory.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"
#include "support/WorkAfterFrame.h"

#include "canvas/PaperCanvas.h"
#include "core/text/GuidText.h"
#include "editor/StageEditor.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EditingClock = std::chrono::steady_clock;
using BenchSupport::PaintedFrames;
using BenchSupport::WorkAfterFrame;
using Orvane::Core::Json;

constexpr std::chrono::milliseconds EditingFrameTimeout {1000};
// Out for 20 moves and 10 back: the object ends 10 steps away, the next drag goes the other way.
constexpr int DragMoves = 30;
constexpr int DragMovesOut = 20;
// Past the canvas's dead zone of 4 px, so that every move moves the object.
constexpr int DragStepPixels = 5;

// A task's failure as a value: QCoro keeps its own failures beside a task's value.
struct TaskEnd {
    std::exception_ptr Failure;
};

template <typename T> QCoro::Task<TaskEnd> EndOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return TaskEnd {std::current_exception()};
    }
    co_return TaskEnd {};
}

// The task run to its end. QCoro's waitFor never returns from a task that failed: its failure is
// carried out instead and thrown here.
template <typename T> void RunToEnd(QCoro::Task<T> task)
{
    if (const TaskEnd end = QCoro::waitFor(EndOf(std::move(task))); end.Failure) {
        std::rethrow_exception(end.Failure);
    }
}

// The window of one label size with the canvas's paints watched, kept while that size's cases run.
struct EditingWindow {
    // A profile of its own: the recovery files of the window before would be offered to it.
    explicit EditingWindow(int objects)
        : Objects(objects), Shell(BenchSupport::ShownShell("runtime/editing-profile-" + std::to_string(objects))),
          Dragged(TestSupport::Guid(MixedObjectLabel::MiddleText(objects)))
    {
        // Keys reach the window's commands only in the active window.
        Shell->activateWindow();
        if (!QTest::qWaitForWindowActive(Shell.get())) {
            throw std::runtime_error("the window did not become active");
        }
        // As at the program's start: with nothing to restore, the recovery files follow every change.
        RunToEnd(Shell->Recovery().BeginOffer());
        if (!Shell->Recovery().Enabled()) {
            throw std::runtime_error("the recovery files are off");
        }
        RunToEnd(Shell->Tabs().AddDocument(MixedObjectLabel::Label(objects), std::nullopt, true));
        Shell->Navigation().FitEditorDocument();
        CanvasFrames = std::make_unique<PaintedFrames>(Shell->Canvas());
        Shell->Canvas().setFocus();
        Settle();
    }

    // The loop fallen quiet, recovery files written.
    WorkAfterFrame::Idle Settle() const
    {
        const Tamsel::SessionRecovery& recovery = Shell->Recovery();
        return WorkAfterFrame::Measure([&recovery] { return !recovery.Enabled() || recovery.UpToDate(); });
    }

    Json DraggedNow() const { return *Shell->Author().VisibleElement(Dragged); }
    QPoint DraggedCentre() const
    {
        const Json element = DraggedNow();
        return Shell->Canvas()
            .ToScreen(element["xMM"].get<double>() + element["widthMM"].get<double>() / 2,
                element["yMM"].get<double>() + element["heightMM"].get<double>() / 2)
            .toPoint();
    }

    int Objects;
    std::unique_ptr<Tamsel::TamselShell> Shell;
    std::string Dragged;
    std::unique_ptr<PaintedFrames> CanvasFrames;
    // While a case types on the label.
    std::unique_ptr<PaintedFrames> EditorFrames;
};

EditingWindow& EditingWindowFor(int objects)
{
    // Never destroyed, like the application the window needs.
    static auto* const kept = new std::unique_ptr<EditingWindow>;
    if (!*kept || (*kept)->Objects != objects) {
        kept->reset();
        *kept = std::make_unique<EditingWindow>(objects);
    }
    return **kept;
}

struct StepTimes {
    std::vector<double> Frames;
    std::vector<double> ReleaseFrames;
    std::vector<double> Idle;
    std::vector<double> IdleBusy;
    int Missing = 0;
    int Unsettled = 0;
    std::uint32_t RecoveryWrites = 0;
};

// The event sent, and the time to the end of the first paint after it; none within the timeout.
std::optional<double> FrameOf(PaintedFrames& frames, const std::function<void()>& send)
{
    const int seen = frames.Count();
    const auto start = EditingClock::now();
    send();
    if (!frames.WaitBeyond(seen, EditingFrameTimeout)) {
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(frames.LastEnd() - start).count();
}

void AddFrame(StepTimes& times, const std::optional<double>& frame)
{
    if (frame) {
        times.Frames.push_back(*frame);
    } else {
        ++times.Missing;
    }
}

void AddIdle(StepTimes& times, const EditingWindow& window)
{
    const WorkAfterFrame::Idle idle = window.Settle();
    times.Idle.push_back(idle.WallMs);
    times.IdleBusy.push_back(idle.BusyMs);
    times.Unsettled += idle.Settled ? 0 : 1;
}

// One event to its frame and the work after it.
void TimeStep(StepTimes& times, EditingWindow& window, PaintedFrames& frames, const std::function<void()>& send)
{
    AddFrame(times, FrameOf(frames, send));
    AddIdle(times, window);
}

struct EditingCase {
    const char* Name;
    // Before the first iteration; `steps` is how many iterations follow, the untimed first included.
    std::function<void(EditingWindow&, int steps)> Prepare;
    // One iteration: its events timed into the times; an error when the step did nothing.
    std::function<std::optional<std::string>(EditingWindow&, StepTimes&, int iteration)> Run;
    std::function<void(EditingWindow&)> Finish;
    int Iterations;
};

// A press on the unselected object, moves to one side and part of the way back, and the release;
// the side alternating.
std::optional<std::string> DragStep(EditingWindow& window, StepTimes& times, int iteration)
{
    Tamsel::PaperCanvas& canvas = window.Shell->Canvas();
    window.Shell->Author().Select(std::nullopt);
    window.Settle();
    const double xBefore = window.DraggedNow()["xMM"].get<double>();
    const QPoint press = window.DraggedCentre();
    const int direction = iteration % 2 == 0 ? 1 : -1;
    AddFrame(times, FrameOf(*window.CanvasFrames, [&] { QTest::mousePress(&canvas, Qt::LeftButton, {}, press); }));
    QPoint at = press;
    for (int move = 1; move <= DragMoves; ++move) {
        const int steps = move <= DragMovesOut ? move : 2 * DragMovesOut - move;
        at = press + QPoint(direction * DragStepPixels * steps, 0);
        AddFrame(times, FrameOf(*window.CanvasFrames, [&] {
            QMouseEvent event(QEvent::MouseMove, at, canvas.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&canvas, &event);
        }));
    }
    const auto release = FrameOf(*window.CanvasFrames, [&] { QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at); });
    AddFrame(times, release);
    if (release) {
        times.ReleaseFrames.push_back(*release);
    }
    AddIdle(times, window);
    if (window.DraggedNow()["xMM"].get<double>() == xBefore) {
        return "the drag did not move the object";
    }
    return std::nullopt;
}

void SelectDragged(EditingWindow& window, int /*steps*/)
{
    window.Shell->Author().Select(window.Dragged);
    window.Shell->Canvas().setFocus();
    window.Settle();
}

std::optional<std::string> NudgeStep(EditingWindow& window, StepTimes& times, int iteration)
{
    Tamsel::PaperCanvas& canvas = window.Shell->Canvas();
    const double xBefore = window.DraggedNow()["xMM"].get<double>();
    TimeStep(times, window, *window.CanvasFrames,
        [&] { QTest::keyClick(&canvas, iteration % 2 == 0 ? Qt::Key_Right : Qt::Key_Left); });
    if (window.DraggedNow()["xMM"].get<double>() == xBefore) {
        return "the arrow did not move the object";
    }
    return std::nullopt;
}

// A double click on the text starts typing on the label.
void BeginTyping(EditingWindow& window, int /*steps*/)
{
    Tamsel::PaperCanvas& canvas = window.Shell->Canvas();
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, window.DraggedCentre());
    window.Settle();
    if (Tamsel::InlineTextEditor* editor = window.Shell->Typing().Editor()) {
        window.EditorFrames = std::make_unique<PaintedFrames>(*editor);
    }
}

std::optional<std::string> TypeStep(EditingWindow& window, StepTimes& times, int iteration)
{
    Tamsel::InlineTextEditor* editor = window.Shell->Typing().Editor();
    if (editor == nullptr || !window.EditorFrames) {
        return "the double click began no typing";
    }
    const qsizetype before = editor->Text().size();
    const char letter = static_cast<char>('a' + iteration % 26);
    TimeStep(times, window, *window.EditorFrames, [&] { QTest::keyClick(editor, letter); });
    if (editor->Text().size() != before + 1) {
        return "the key typed nothing";
    }
    return std::nullopt;
}

// Control + Enter writes the typing into the label.
void EndTyping(EditingWindow& window)
{
    if (Tamsel::InlineTextEditor* editor = window.Shell->Typing().Editor()) {
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    }
    window.EditorFrames.reset();
    window.Shell->Canvas().setFocus();
    window.Settle();
}

// One step to undo for every iteration: the object moved to and fro (nudges would merge into one).
void PrepareUndo(EditingWindow& window, int steps)
{
    SelectDragged(window, steps);
    for (int step = 0; step < steps; ++step) {
        const double dx = step % 2 == 0 ? 0.5 : -0.5;
        window.Shell->Author().Edit([&window, dx](Json& document) {
            for (Json& element : document["elements"]) {
                if (element["id"] == window.Dragged) {
                    element["xMM"] = element["xMM"].get<double>() + dx;
                }
            }
        });
    }
    window.Settle();
}

std::optional<std::string> UndoStep(EditingWindow& window, StepTimes& times, int /*iteration*/)
{
    const std::size_t before = window.Shell->Author().Document()->UndoCount();
    TimeStep(times, window, *window.CanvasFrames,
        [&] { QTest::keyClick(&window.Shell->Canvas(), Qt::Key_Z, Qt::ControlModifier); });
    if (window.Shell->Author().Document()->UndoCount() >= before) {
        return "Control + Z undid nothing";
    }
    return std::nullopt;
}

// The position typed outside the measure; Enter applies it.
std::optional<std::string> InspectorStep(EditingWindow& window, StepTimes& times, int iteration)
{
    const Tamsel::UiBinding* binding = window.Shell->Context().Styles().Find("editor.inspector.object.xMM");
    auto* field = binding == nullptr ? nullptr : dynamic_cast<QLineEdit*>(binding->View());
    if (field == nullptr) {
        return "no \"Слева (X)\" field";
    }
    const int x = 20 + iteration % 2;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(x));
    window.Settle();
    TimeStep(times, window, *window.CanvasFrames, [&] { QTest::keyClick(field, Qt::Key_Return); });
    if (window.DraggedNow()["xMM"].get<double>() != x) {
        return "Enter did not apply the typed position";
    }
    return std::nullopt;
}

// In and out in turn, over the middle of the canvas's view.
std::optional<std::string> WheelStep(EditingWindow& window, StepTimes& times, int iteration)
{
    Tamsel::PaperCanvas& canvas = window.Shell->Canvas();
    const double before = canvas.Zoom();
    const QPointF at = canvas.ViewportOrigin() + QPointF(canvas.ViewportSize().width(), canvas.ViewportSize().height()) / 2;
    TimeStep(times, window, *window.CanvasFrames, [&] {
        QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, iteration % 2 == 0 ? 120 : -120), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&canvas, &wheel);
    });
    if (canvas.Zoom() == before) {
        return "the notch did not zoom";
    }
    return std::nullopt;
}

// A second tab with a label of the same size, added after the first.
void OpenSecondTab(EditingWindow& window, int /*steps*/)
{
    Json other = MixedObjectLabel::Label(window.Objects);
    other["id"] = Orvane::Core::GuidText::New();
    RunToEnd(window.Shell->Tabs().AddDocument(other, std::nullopt, true));
    window.Shell->Navigation().FitEditorDocument();
    window.Settle();
}

std::optional<std::string> TabStep(EditingWindow& window, StepTimes& times, int /*iteration*/)
{
    Tamsel::TabRow& tabs = window.Shell->Tabs();
    const auto other = tabs.All()[tabs.All()[0] == tabs.Active() ? 1 : 0];
    const Tamsel::UiBinding* binding = window.Shell->Context().Styles().Find("editor.tabs.items." + other->Id + ".select");
    QWidget* button = binding == nullptr ? nullptr : binding->View();
    if (button == nullptr) {
        return "no tab button";
    }
    TimeStep(times, window, *window.CanvasFrames,
        [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); });
    if (tabs.Active() != other) {
        return "the click did not switch tabs";
    }
    return std::nullopt;
}

void ReportEditing(benchmark::State& state, const StepTimes& times, int objects, bool drag)
{
    const auto frame = BenchSupport::ReportPercentiles(state, "frame", times.Frames);
    const auto idle = BenchSupport::ReportPercentiles(state, "idle", times.Idle);
    BenchSupport::ReportPercentiles(state, "idle_busy", times.IdleBusy);
    if (drag) {
        BenchSupport::ReportPercentiles(state, "release_frame", times.ReleaseFrames);
    }
    const double p95Goal = objects <= 50 ? 4 : objects <= 300 ? 16 : 33;
    bool met = frame.P95 <= p95Goal;
    state.counters["goal_p95_ms"] = p95Goal;
    if (objects > 300) {
        state.counters["goal_median_ms"] = 16;
        met = met && frame.Median <= 16;
    }
    if (drag && objects == 300) {
        state.counters["goal_idle_ms"] = 100;
        met = met && idle.P95 <= 100;
    }
    state.counters["goal_met"] = met ? 1 : 0;
    state.counters["recovery_writes"] = benchmark::Counter(times.RecoveryWrites, benchmark::Counter::kAvgIterations);
    if (times.Missing > 0) {
        state.counters["no_frame"] = times.Missing;
    }
    if (times.Unsettled > 0) {
        state.counters["unsettled"] = times.Unsettled;
    }
}

void RunEditingCase(benchmark::State& state, const EditingCase& step, int objects)
{
    EditingWindow& window = EditingWindowFor(objects);
    if (step.Prepare) {
        step.Prepare(window, step.Iterations + 1);
    }
    // Untimed first: caches and lazily made parts start warm, as after a minute of editing.
    StepTimes warm;
    std::optional<std::string> failure = step.Run(window, warm, 0);
    StepTimes times;
    const std::uint32_t writesBefore = window.Shell->Recovery().Writes();
    int iteration = 1;
    for (auto _ : state) {
        if (failure) {
            break;
        }
        const std::size_t before = times.Frames.size();
        failure = step.Run(window, times, iteration++);
        const std::size_t frames = times.Frames.size() - before;
        if (failure || frames == 0) {
            failure = failure.value_or("no frame painted");
            break;
        }
        const auto first = times.Frames.begin() + static_cast<std::ptrdiff_t>(before);
        const double sum = std::accumulate(first, times.Frames.end(), 0.0);
        state.SetIterationTime(sum / static_cast<double>(frames) / 1000);
    }
    times.RecoveryWrites = window.Shell->Recovery().Writes() - writesBefore;
    if (step.Finish) {
        step.Finish(window);
    }
    if (failure) {
        state.SkipWithError(failure->c_str());
        return;
    }
    ReportEditing(state, times, objects, std::string(step.Name) == "drag");
}

const std::vector<EditingCase>& EditingCases()
{
    static const std::vector<EditingCase> cases {
        {"drag", nullptr, DragStep, nullptr, 3},
        {"nudge", SelectDragged, NudgeStep, nullptr, 6},
        {"type_on_label", BeginTyping, TypeStep, EndTyping, 6},
        {"undo", PrepareUndo, UndoStep, nullptr, 6},
        {"inspector_x", SelectDragged, InspectorStep, nullptr, 6},
        {"wheel_zoom", nullptr, WheelStep, nullptr, 6},
        {"tab_switch", OpenSecondTab, TabStep, nullptr, 6},
    };
    return cases;
}

constexpr int MemoryObjects = 1000;
constexpr std::chrono::seconds MemoryDragTime {60};
constexpr double MemoryGrowthGoalMB = 50;

// Drags one after the other for a minute, each frame awaited as a hand would see it.
void DragForAMinute(benchmark::State& state)
{
    EditingWindow& window = EditingWindowFor(MemoryObjects);
    StepTimes warm;
    std::optional<std::string> failure = DragStep(window, warm, 0);
    const double before = BenchSupport::ResidentMegabytes();
    int drags = 0;
    for (auto _ : state) {
        const auto start = EditingClock::now();
        while (!failure && EditingClock::now() - start < MemoryDragTime) {
            StepTimes times;
            failure = DragStep(window, times, ++drags);
        }
        state.SetIterationTime(std::chrono::duration<double>(EditingClock::now() - start).count());
    }
    if (failure) {
        state.SkipWithError(failure->c_str());
        return;
    }
    const double growth = BenchSupport::ResidentMegabytes() - before;
    state.counters["drags"] = drags;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_growth_mb"] = growth;
    state.counters["goal_rss_growth_mb"] = MemoryGrowthGoalMB;
    state.counters["goal_met"] = growth < MemoryGrowthGoalMB ? 1 : 0;
}

// Size by size, so that each label's window is built once.
const bool EditingCasesRegistered = [] {
    for (const int objects : {50, 300, 1000}) {
        for (const EditingCase& step : EditingCases()) {
            const std::string name = "BM_CrowdedEditing/objects:" + std::to_string(objects) + "/" + step.Name;
            const auto run = [&step, objects](benchmark::State& state) { RunEditingCase(state, step, objects); };
            benchmark::RegisterBenchmark(name.c_str(), run)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(step.Iterations);
        }
    }
    benchmark::RegisterBenchmark("BM_CrowdedEditing/objects:1000/drag_minute_memory", DragForAMinute)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    return true;
}();

}
