// The reprint window of the main window, offscreen, over the program's store with 200 printed jobs
// of 1,500 labels (300,000 printed marking codes, one sealed label document per job).
// ReprintWindowOpen: from the call to the end of the window's first paint with its lists filled (goal: 500 ms).
// ReprintWindowKeystroke: one character typed into the search, to the end of the paints it causes (goal: 50 ms).
// ReprintWindowSharedOpen: the window over those jobs and 10,000 codes printed at two other computers
// of the workspace, from its making to the end of its first paint (goal: 500 ms, as the opening).
// Run: build/bin/bench_reprints
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "../codes/LargeCodeStore.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/document/BlankDocument.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/LabelOutput.h"
#include "reprints/ReprintHistoryWindow.h"
#include "reprints/ReprintOutput.h"
#include "reprints/ReprintWindow.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using ReprintClock = std::chrono::steady_clock;

constexpr int ReprintJobs = 200;
constexpr int LabelsPerJob = 1'500;

double ReprintMs(ReprintClock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// ReprintDocs needs a journal to be constructed; this one drops what it is told, so saving the
// documents leaves no journal entries.
class NoReprintJournal final : public Tamsel::ReprintJournal {
public:
    void Remember(const std::string&, const std::string&, const std::string&, std::int32_t,
        std::span<const Tamsel::ReprintZiver>) override
    {
    }
};

// Job j prints product j % 20: its codes from (j / 20) * 1,500 on, each label on the job's document.
void WriteReprintStore()
{
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    // The same profile folder as the one ReprintShell opens, so the window reads what is written
    // here.
    const Tamsel::HonestCodeStore store(Tamsel::Paths::At("runtime/profile/honest-codes.json"), services);
    NoReprintJournal journal;
    const Tamsel::ReprintDocs documents(Tamsel::HonestCodeVault::Object(), journal);
    auto content = std::make_shared<Tamsel::HonestCodeStore::Data>();
    content->Organisation = LargeCodeStore::Organisation;
    // Cut to the precision of OffsetDateTime, and taken once so that all job times are measured
    // from the same moment.
    const auto now = std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(std::chrono::system_clock::now());
    // All products are added before the first job, because the job loop keeps a reference into
    // this vector and a later push_back could invalidate it.
    for (int p = 0; p < LargeCodeStore::Products; ++p) {
        Tamsel::HonestCodeStore::Product product;
        product.Gtin = LargeCodeStore::GtinOf(p);
        product.Name = "Чай листовой, сорт " + std::to_string(p);
        content->Products.push_back(std::move(product));
    }
    for (int j = 0; j < ReprintJobs; ++j) {
        const std::string jobId = "print-" + std::to_string(100000 + j) + "0123456789abcdef0123456789ab";
        Json document = Orvane::Core::BlankDocument(58, 40, std::chrono::system_clock::now());
        document["title"] = "Чай зелёный " + std::to_string(j);
        // One document is saved per job, and its key goes into each of the job's 1,500 labels.
        const std::string key = documents.Save(document, true);
        Tamsel::ReprintJob job;
        job.Id = jobId;
        job.Title = "Чай зелёный " + std::to_string(j);
        // Jobs lie one minute apart, in order: job 0 was printed 200 minutes ago and job 199 one
        // minute ago, so none is in the future.
        job.At = {now - std::chrono::minutes(ReprintJobs - j), std::chrono::hours(3)};
        job.Printer = "XP";
        job.Total = LabelsPerJob;
        Tamsel::HonestCodeStore::Product& product = content->Products[j % LargeCodeStore::Products];
        for (int n = 0; n < LabelsPerJob; ++n) {
            // Jobs that share a product continue its numbering, so no serial repeats within a
            // product. With 20 products, job 45 is the third of product 5, and its label n = 3
            // gets 2 * 1500 + 3 = 3003, hence S103003xY. Starting from 100000 keeps all serials
            // equally long.
            const std::string serial = "S" + std::to_string(100000 + (j / LargeCodeStore::Products) * LabelsPerJob + n) + "xY";
            Tamsel::HonestCodeStore::Entry entry;
            // GTIN under 01, serial under 21, then the group separator that ends the
            // variable-length serial, then 93. The separator is a literal of its own because in
            // "\x1d93" the digits 93 would be read as part of the hex escape.
            entry.Code = "01" + product.Gtin + "21" + serial + "\x1d" + "93" + std::string(44, 'k');
            entry.Owner = content->Organisation;
            entry.State = "printed";
            entry.PrintedAt = Tamsel::OffsetDateTime {now, std::chrono::minutes(180)};
            entry.PrintedJob = jobId;
            entry.Computer = "PC-1";
            Tamsel::ReprintZiver label;
            // Positions count from 1, not 0.
            label.Position = n + 1;
            label.Doc = key;
            // Takes the code from the entry, so it has to stay ahead of the move into the
            // product's codes below.
            label.Codes = {{"m-1", entry.Code}};
            label.At = job.At;
            job.Labels.push_back(std::move(label));
            product.Codes.Add(product.Gtin + "/" + serial, std::move(entry));
        }
        content->Reprint.push_back(std::move(job));
    }
    store.Write(content, false);
}

// The end of the last paint of any control of the reprint window.
class ReprintPaints final : public QObject {
public:
    // A filter on the application sees the events of all widgets, so the object can be created
    // before the window exists. Its lifetime bounds the measurement: a new object starts with a
    // count of 0.
    ReprintPaints() { QCoreApplication::instance()->installEventFilter(this); }
    ~ReprintPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    int Count() const noexcept { return count_; }
    ReprintClock::time_point LastEnd() const noexcept { return lastEnd_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The event type is tested first, as most events are no paints, and the null test has to
        // precede the use of widget->window(). With inside_ set, the event sent again below passes
        // through to the widget instead of being caught endlessly.
        if (event->type() != QEvent::Paint || inside_ || widget == nullptr
            || Tamsel::UiContext::WindowId(*widget->window()) != "reprint") {
            return false;
        }
        // Sent again from here the paint has ended when the call returns.
        inside_ = true;
        // Two of these filters may be installed at once, as in ReprintWindowKeystroke. The newer
        // one catches the paint first and its resent event reaches the older one, so both count
        // it.
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        lastEnd_ = ReprintClock::now();
        ++count_;
        // The widget has already painted through the call above; returning true keeps the original
        // event from painting it a second time.
        return true;
    }

private:
    int count_ = 0;
    bool inside_ = false;
    ReprintClock::time_point lastEnd_;
};

struct ReprintShell {
    // Members are initialised before the constructor body runs, so the shell is already shown when
    // the store is written.
    std::unique_ptr<Tamsel::TamselShell> shell = BenchSupport::ShownShell("runtime/profile");

    ReprintShell()
    {
        WriteReprintStore();
        BenchSupport::SettleEvents();
    }
    // Null while no such window is visible, which WaitOpen relies on.
    QWidget* Window() const { return shell->Context().VisibleWindow("reprint"); }
    // Turns the event loop until the window is open and an event loop pass has nothing left to paint.
    bool WaitOpen(const ReprintPaints& paints) const
    {
        const auto limit = ReprintClock::now() + std::chrono::seconds(30);
        while (ReprintClock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The window alone is not enough, since it may be visible before it has painted. The
            // settling afterwards lets further paints arrive, so that LastEnd tells the end of the
            // last of them.
            if (Window() != nullptr && paints.Count() > 0) {
                BenchSupport::SettleEvents();
                return true;
            }
        }
        return false;
    }
};

ReprintShell& KeptReprintShell()
{
    // Created by whichever benchmark runs first and shared by the rest, so the 300,000 codes are
    // written once. It is never deleted, so no widget is destroyed during static destruction at
    // exit.
    static ReprintShell* const shell = new ReprintShell;
    return *shell;
}

void ReprintWindowOpen(benchmark::State& state)
{
    ReprintShell& kept = KeptReprintShell();
    std::vector<double> times;
    for (auto _ : state) {
        ReprintPaints paints;
        const ReprintClock::time_point start = ReprintClock::now();
        // The task is kept because it has to be awaited after the window is closed. Meanwhile
        // WaitOpen turns the event loop.
        QCoro::Task<> showing = kept.shell->Output().ShowReprint(kept.shell.get());
        if (!kept.WaitOpen(paints)) {
            state.SkipWithError("the window did not open");
            break;
        }
        // Measured to the last paint, not to the return of WaitOpen, so the idle time spent
        // settling is left out.
        times.push_back(ReprintMs(paints.LastEnd() - start));
        // Closing, awaiting the task and settling all belong to the pass, so that the next one
        // starts without a window. They are not part of the recorded time.
        kept.Window()->close();
        QCoro::waitFor(std::move(showing));
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 500);
}
// A fixed number of passes, since each opens a whole window.
BENCHMARK(ReprintWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void ReprintWindowKeystroke(benchmark::State& state)
{
    ReprintShell& kept = KeptReprintShell();
    ReprintPaints opening;
    QCoro::Task<> showing = kept.shell->Output().ShowReprint(kept.shell.get());
    if (!kept.WaitOpen(opening)) {
        state.SkipWithError("the window did not open");
        return;
    }
    Tamsel::UField* search = nullptr;
    for (QWidget* widget : kept.Window()->findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
        // Found by the id of its binding. Widgets without a binding give a null cast and are
        // passed over; a bound widget that is no UField leaves search null, which is caught below.
        if (bound != nullptr && bound->Binding().Descriptor().Id == "reprint.search") {
            search = dynamic_cast<Tamsel::UField*>(widget);
        }
    }
    if (search == nullptr) {
        state.SkipWithError("no search field");
        return;
    }
    search->setFocus();
    BenchSupport::SettleEvents();
    std::vector<double> times;
    // Typed and taken back in turn: "сорт 1" narrowed to "сорт 19", then widened again.
    // QTest types only ASCII keys: the Russian part is put in whole.
    search->setText(QStringLiteral("сорт"));
    // Product names with "сорт 1" are those of 1 and 10 to 19, which is 110 of the 200 jobs; "сорт
    // 19" names one product with 10 jobs. Each key thus changes the list by about a hundred jobs.
    QTest::keyClicks(search, QStringLiteral(" 1"));
    // The labels are read on a worker after the window opens; the search runs once they are. The
    // first job (product 0) is no longer listed then.
    const auto limit = ReprintClock::now() + std::chrono::seconds(60);
    // The disappearance of job 0 is the sign that the search has taken effect. Timing keys before
    // that would measure the reading of the labels.
    while (kept.Window()->findChild<QWidget*>(QStringLiteral("reprint.job.0")) != nullptr) {
        if (ReprintClock::now() > limit) {
            state.SkipWithError("the search did not run");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    BenchSupport::SettleEvents();
    int typed = 0;
    for (auto _ : state) {
        ReprintPaints paints;
        const ReprintClock::time_point start = ReprintClock::now();
        // Even passes type the 9 and odd ones delete it, so the text is back at "сорт 1" after
        // each pair and the 20 passes hold ten of each.
        if (typed++ % 2 == 0) {
            QTest::keyClick(search, Qt::Key_9);
        } else {
            QTest::keyClick(search, Qt::Key_Backspace);
        }
        BenchSupport::SettleEvents();
        // Without a paint LastEnd is still the clock's epoch and the difference would be
        // meaningless, so the time until the events settled is taken instead.
        times.push_back(ReprintMs((paints.Count() > 0 ? paints.LastEnd() : ReprintClock::now()) - start));
    }
    BenchSupport::ReportAgainstTarget(state, times, 50);
    kept.Window()->close();
    QCoro::waitFor(std::move(showing));
    BenchSupport::SettleEvents();
}
BENCHMARK(ReprintWindowKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

void ReprintWindowSharedOpen(benchmark::State& state)
{
    // Has to come before the store is read below, as the first call is what writes it.
    ReprintShell& kept = KeptReprintShell();
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(Tamsel::Paths::At("runtime/profile/honest-codes.json"), services);
    std::vector<Tamsel::PoolPrintedCode> printed;
    const auto now = std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(std::chrono::system_clock::now());
    for (int n = 0; n < 10'000; ++n) {
        // The codes go round the products and alternate between two computers, one second apart
        // going back, so the oldest is 9,999 seconds old.
        printed.push_back({.Key = "k" + std::to_string(n), .Gtin = LargeCodeStore::GtinOf(n % LargeCodeStore::Products), .Job = "job",
            .At = {now - std::chrono::seconds(n), std::chrono::minutes(0)}, .Computer = "Касса-" + std::to_string(n % 2),
            .Owner = LargeCodeStore::Organisation, .OwnStation = false, .Serial = "S" + std::to_string(n)});
    }
    // Merged once before the loop: the benchmark times the window over a finished list, not the
    // merging.
    const std::vector<Tamsel::ReprintEntry> entries = Tamsel::ReprintHistory::WithShared(Tamsel::ReprintHistoryWindow::Entries(store),
        printed, &Tamsel::ReprintOutput::ReadCode, [](std::string_view key) { return "#" + std::string(key); },
        [](const std::string&) { return std::optional<std::string>(); });
    std::vector<double> times;
    for (auto _ : state) {
        // The window's options take the list by move, so each pass needs its own copy. It is made
        // before the clock starts.
        std::vector<Tamsel::ReprintEntry> copied = entries;
        ReprintPaints paints;
        const ReprintClock::time_point start = ReprintClock::now();
        auto* window = new Tamsel::ReprintWindow(kept.shell->Context(),
            {.Entries = std::move(copied),
                .Printers = {{"system", "Системное окно печати"}},
                .DefaultPrinter = std::nullopt,
                .ReadCode = &Tamsel::ReprintOutput::ReadCode,
                .DocumentText = [](const std::string&) { return std::optional<std::string>("Чай зелёный"); },
                .ProductName = [](const std::string&) { return std::optional<std::string>(); },
                .Pooled = true,
                .ComputerName = "Склад",
                .PoolDigest = [](std::string_view key) { return "#" + std::string(key); },
                .Today = [] { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); },
                .Print = [](QWidget*, std::string, std::vector<std::int32_t>, std::string, std::string) -> QCoro::Task<> { co_return; }});
        // From here on the dialog pointer holds the window; leaving the pass early through the
        // break destroys it as well.
        std::unique_ptr<Tamsel::DialogWindow> dialog = window->Release();
        dialog->show();
        // The dialog is made here without ShowReprint, yet WaitOpen and ReprintPaints still look
        // for a window with the id "reprint".
        if (!kept.WaitOpen(paints)) {
            state.SkipWithError("the window did not open");
            break;
        }
        times.push_back(ReprintMs(paints.LastEnd() - start));
        // Destroyed before the events settle, so that the next pass cannot find this window and
        // take it for its own.
        dialog.reset();
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 500);
}
BENCHMARK(ReprintWindowSharedOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}
