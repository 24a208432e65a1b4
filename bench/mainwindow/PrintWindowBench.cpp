// The print window over a label of table rows, each row its own document and a counter numbering
// the run, offscreen, with real input:
// - 1,000 rows: from the call that opens it to its first preview painted (goal 300 ms: the plan, the
//   1,000 labels prepared with their numbers, the first picture), and a flip to the next label, from
//   the key press on the focused arrow to the painted preview (goals 16 ms median, 25 ms at p95), the
//   window left idle 40 ms between flips as a person's pace would, where it makes the neighbours'
//   pictures. Reports open_ms and the flips' median and p95.
// - 1,000 rows, the copies typed from 1 to 10: from the key to the preview painted again, the 10,000
//   positions planned and prepared (goal 150 ms).
// - 101 rows, 9901 pasted into the copies: 1,000,001 positions, from the key to the painted title
//   that refuses them (goal: at once, within a frame of 16 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=PrintWindow
#include "support/EditorLabels.h"
#include "support/PaintedFrames.h"
#include "support/RoutedApplication.h"
#include "support/ShippedPolicy.h"
#include "support/TargetReport.h"
#include "support/TempFolder.h"

#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/services/ProgramServices.h"
#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/LabelPreviews.h"
#include "printwindow/PrintWindow.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/TruncatingText.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using PrintBenchClock = std::chrono::steady_clock;

constexpr int PrintWindowRows = 1000;
constexpr int PrintWindowFlips = 30;
// 101 rows × 9901 copies: one position over the most a run may hold.
constexpr int RefusedRows = 101;
constexpr const char* RefusedCopies = "9901";

double MsSince(PrintBenchClock::time_point start, PrintBenchClock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

QWidget* PrintWindowBound(QWidget& window, const std::string& id)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
        if (bound && bound->Binding().Descriptor().Id == id) {
            return widget;
        }
    }
    return nullptr;
}

// The preview: the one picture label of the window.
QLabel* PreviewOf(QWidget& window)
{
    for (auto* label : window.findChildren<QLabel*>()) {
        if (label->width() == 250 && label->height() == 218) {
            return label;
        }
    }
    return nullptr;
}

// The pager's title: "Этикетка 1 из …", or why nothing is planned.
QString PagerTitleOf(QWidget& window)
{
    // The text widgets carry no meta object of their own: found by their C++ type.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* text = dynamic_cast<Tamsel::TruncatingText*>(widget);
        if (text != nullptr && (text->Text().startsWith(QStringLiteral("Этикетка ")) || text->Text().startsWith(QStringLiteral("Слишком много")))) {
            return text->Text();
        }
    }
    return {};
}

Tamsel::PrintWindowCall RowsInput(int rows)
{
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 50, 10, "{Товар} № {Номер}")});
    label["title"] = "Товары";
    label["variables"] = Json::array({{{"id", "6d1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"kind", "counter"},
        {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 4}}});
    Tamsel::PrintWindowCall input {.Doc = std::make_shared<const Json>(label)};
    input.Rules.Doc = label;
    for (int row = 0; row < rows; ++row) {
        input.Rules.ZiverRows.push_back(row);
    }
    input.Rules.RowName = [](std::int32_t row) { return "Артикул " + std::to_string(row); };
    input.Row = [label](std::int32_t row) {
        Json filled = label;
        filled["elements"][0]["text"] = "Товар " + std::to_string(row) + " № {Номер}";
        return std::make_shared<const Json>(std::move(filled));
    };
    input.Deliver = [](Tamsel::LabelDelivery::Job) -> QCoro::Task<bool> { co_return false; };
    return input;
}

// The program's services, a profile, an editor window to open over and the window's services (no
// printer installed); made once for all the benchmarks.
struct PrintBenchSetting {
    PrintBenchSetting()
        : profile(Tamsel::Paths::At("runtime") + "/print-window-bench-" + Orvane::Core::GuidText::NewCompact(), {})
        , shaper(TestSupport::SharedShaper())
        , context(styles)
    {
        editor.resize(1200, 800);
        context.Window(editor, "editor");
        editor.show();
        window.Targets = [](double, double) { return std::vector<Tamsel::PrintTarget>(); };
        window.Remembered
            = [](std::span<const Tamsel::PrintTarget>, double, double, bool) { return std::optional<Tamsel::PrintTarget>(); };
        window.Remember = [](double, double, bool, const std::optional<std::string>&) {};
        window.PresetsPath = profile.Path("print-presets.json");
        window.TargetName = [](const Tamsel::PrintTarget& target, std::span<const Tamsel::PrintTarget>) { return target.Queue(); };
        window.Unreachable = [](const Tamsel::PrintTarget&) { return std::optional<std::string>(); };
        window.Prepare = [this](const std::vector<Tamsel::PreparedLabels::DocumentPtr>& labels) {
            return Tamsel::PreparedLabels::Prepare(
                std::make_unique<Tamsel::OutputNumbering>(profile.Path()), labels, Tamsel::PrintClock::Now());
        };
        // As the program's own: the counter store read for each picture.
        window.Picture = [this](const Tamsel::PreparedLabels::DocumentPtr& label) {
            const Tamsel::FieldCounterStore counters(profile.Path("field-counters.json"));
            return Tamsel::LabelPreviews::RenderPreview(label, 0, counters, shaper.get());
        };
        window.State = [this]() -> Tamsel::PrintScreenState& { return printState; };
        window.SheetTemplate = [] { return false; };
        window.PdfFile
            = [](QWidget*, std::string) -> QCoro::Task<std::optional<Tamsel::Paths::Selection>> { co_return std::nullopt; };
        window.Current = [] { return true; };
        window.FileTitle = [](const Tamsel::PreparedLabels::DocumentPtr&) { return std::string("Товары"); };
    }

    const Tamsel::ProgramServices services;
    const TempFolder profile;
    const std::shared_ptr<Tamsel::TextShaper> shaper;
    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context;
    QWidget editor;
    Tamsel::PrintScreenState printState;
    Tamsel::PrintWindow::Services window;
};

PrintBenchSetting& Setting()
{
    static PrintBenchSetting* const setting = [] {
        BenchSupport::RoutedApplication();
        TestSupport::InstallShippedPolicy();
        return new PrintBenchSetting;
    }();
    return *setting;
}

// A window opened and its first preview painted, closed with "Отмена" when dropped.
class OpenedPrintWindow {
public:
    explicit OpenedPrintWindow(int rows)
        : start_(PrintBenchClock::now())
        , running_(Tamsel::PrintWindow::Run(Setting().context, &Setting().editor, RowsInput(rows), Setting().window))
    {
        if (!QTest::qWaitFor([&] { return (shown_ = Setting().context.VisibleWindow("print-window")) != nullptr; }, 10'000)) {
            return;
        }
        frames_.emplace(*PreviewOf(*shown_));
        if (frames_->WaitBeyond(0, std::chrono::seconds(10))) {
            openMs_ = MsSince(start_, frames_->LastEnd());
        }
    }
    ~OpenedPrintWindow()
    {
        if (shown_ != nullptr) {
            QTest::mouseClick(Bound("print-window.cancel"), Qt::LeftButton);
        }
        (void)QTest::qWaitFor([this] { return running_.isReady(); }, 5000);
    }
    OpenedPrintWindow(const OpenedPrintWindow&) = delete;
    OpenedPrintWindow& operator=(const OpenedPrintWindow&) = delete;

    // From the call to the first preview painted; none when the window or its preview did not show.
    std::optional<double> OpenMs() const { return openMs_; }
    QWidget* Bound(const std::string& id) const { return PrintWindowBound(*shown_, id); }
    QString PagerTitle() const { return PagerTitleOf(*shown_); }

    // The input, from its start to the preview painted after it; none when it was not repainted.
    template <typename Input>
    std::optional<double> ToPaintedPreview(Input input)
    {
        const int seen = frames_->Count();
        const auto pressed = PrintBenchClock::now();
        input();
        if (!frames_->WaitBeyond(seen, std::chrono::seconds(5))) {
            return std::nullopt;
        }
        return MsSince(pressed, frames_->LastEnd());
    }

private:
    PrintBenchClock::time_point start_;
    QCoro::Task<std::optional<Tamsel::PrintWindow::Confirmed>> running_;
    QWidget* shown_ = nullptr;
    std::optional<BenchSupport::PaintedFrames> frames_;
    std::optional<double> openMs_;
};

// The copies field with its text chosen, focused as a click or Tab leaves it, once the window has
// settled (its printer check and neighbours' pictures made) as before a person's first key.
QLineEdit* FocusedCopies(OpenedPrintWindow& window)
{
    QTest::qWait(40);
    auto* copies = qobject_cast<QLineEdit*>(window.Bound("print-window.copies"));
    copies->setFocus(Qt::TabFocusReason);
    copies->selectAll();
    return copies;
}

void PrintWindowOpenAndFlips(benchmark::State& state)
{
    std::vector<double> opens;
    std::vector<double> flips;
    for (auto _ : state) {
        const auto start = PrintBenchClock::now();
        OpenedPrintWindow window(PrintWindowRows);
        if (!window.OpenMs()) {
            state.SkipWithError("the window did not open with its preview");
            return;
        }
        opens.push_back(*window.OpenMs());
        QWidget* next = window.Bound("print-window.next");
        next->setFocus(Qt::TabFocusReason);
        for (int flip = 0; flip < PrintWindowFlips; ++flip) {
            QTest::qWait(40);
            const std::optional<double> flipped = window.ToPaintedPreview([next] { QTest::keyClick(next, Qt::Key_Space); });
            if (!flipped) {
                state.SkipWithError("a flip was not painted");
                return;
            }
            flips.push_back(*flipped);
        }
        if (window.PagerTitle() != QStringLiteral("Этикетка %1 из %2").arg(PrintWindowFlips + 1).arg(PrintWindowRows)) {
            state.SkipWithError("the flips did not reach the label they should");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(PrintBenchClock::now() - start).count());
    }
    state.counters["open_ms"] = BenchSupport::PercentilesOf(opens).Median;
    state.counters["open_target_ms"] = 300;
    BenchSupport::ReportAgainstTarget(state, flips, 16);
}
BENCHMARK(PrintWindowOpenAndFlips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintWindowCopiesToTen(benchmark::State& state)
{
    std::vector<double> changes;
    for (auto _ : state) {
        OpenedPrintWindow window(PrintWindowRows);
        if (!window.OpenMs()) {
            state.SkipWithError("the window did not open with its preview");
            return;
        }
        QLineEdit* copies = FocusedCopies(window);
        QTest::keyClick(copies, Qt::Key_End);
        const std::optional<double> changed = window.ToPaintedPreview([copies] { QTest::keyClick(copies, Qt::Key_0); });
        if (!changed || window.PagerTitle() != QStringLiteral("Этикетка 1 из %1").arg(PrintWindowRows * 10)) {
            state.SkipWithError("the ten copies were not planned and shown");
            return;
        }
        changes.push_back(*changed);
        state.SetIterationTime(*changed / 1000);
    }
    BenchSupport::ReportAgainstTarget(state, changes, 150);
}
BENCHMARK(PrintWindowCopiesToTen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintWindowRefusesMillion(benchmark::State& state)
{
    std::vector<double> refusals;
    for (auto _ : state) {
        OpenedPrintWindow window(RefusedRows);
        if (!window.OpenMs()) {
            state.SkipWithError("the window did not open with its preview");
            return;
        }
        QLineEdit* copies = FocusedCopies(window);
        QApplication::clipboard()->setText(QString::fromLatin1(RefusedCopies));
        const std::optional<double> refused
            = window.ToPaintedPreview([copies] { QTest::keyClick(copies, Qt::Key_V, Qt::ControlModifier); });
        if (!refused || !window.PagerTitle().startsWith(QStringLiteral("Слишком много этикеток: 1"))) {
            state.SkipWithError("the million and one labels were not refused");
            return;
        }
        refusals.push_back(*refused);
        state.SetIterationTime(*refused / 1000);
    }
    BenchSupport::ReportAgainstTarget(state, refusals, 16);
}
BENCHMARK(PrintWindowRefusesMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}
