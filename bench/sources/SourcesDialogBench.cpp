// The sources dialog and the source menu in the main window, offscreen, over a library of 512
// tables and a code store of 500,000 codes in 100 loaded files.
// SourcesDialogOpen512x100: from the call to the end of the dialog's first paint (goal: 300 ms); the
// code files, read on a worker, come later (codes_listed: from the call to their first row).
// SourcesDialogToggle: a click on a code file that keeps the shape, to its painted mark (goal: 16 ms).
// SourceMenuOpen: the menu of a table asked for, to the menu shown (goal: 30 ms).
// Run: build/bin/bench_sources --benchmark_filter='Sources|SourceMenu'
#include "support/ClickToFrame.h"
#include "support/CsvTable.h"
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "../codes/LargeCodeStore.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "data/library/DataLibrary.h"
#include "datapanel/DataPanel.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "sources/LabelSources.h"
#include "sources/SourcesDialog.h"
#include "toolkit/rows/HoverRow.h"

#include <QMenu>
#include <QTest>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using SourcesClock = std::chrono::steady_clock;

constexpr int LibraryItems = 512;
constexpr int CodeFiles = 100;

double SourcesMs(SourcesClock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The program's own store file: the large content with its codes split over the loaded files.
void WriteProgramStore()
{
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(Tamsel::Paths::At("runtime/profile/honest-codes.json"), services);
    std::shared_ptr<Tamsel::HonestCodeStore::Data> content = LargeCodeStore::Content();
    const int perFile = LargeCodeStore::Products * LargeCodeStore::CodesPerProduct / CodeFiles;
    int file = 0;
    int inFile = 0;
    for (const auto& product : content->Products) {
        for (const auto& [key, entry] : product.Codes) {
            if (inFile == 0) {
                Tamsel::HonestFile record = Tamsel::HonestFiles::Source("Коды " + std::to_string(file + 1) + ".txt",
                    LargeCodeStore::Organisation, "/bench/codes-" + std::to_string(file) + ".txt");
                record.Id = Orvane::Core::GuidText::NewCompact();
                content->Files.push_back(std::move(record));
            }
            content->Files.back().Keys[product.Gtin].push_back(key);
            if (++inFile == perFile) {
                inFile = 0;
                ++file;
            }
        }
    }
    store.Write(content, false);
}

struct SourcesWindow {
    std::unique_ptr<Tamsel::TamselShell> shell;
    std::vector<std::string> tables;

    SourcesWindow()
    {
        shell = BenchSupport::ShownShell("runtime/profile");
        static const bool stored = [] {
            WriteProgramStore();
            return true;
        }();
        (void)stored;
        for (const Json& item : shell->Data().Tables().Library()) {
            tables.push_back(item["id"].get<std::string>());
        }
        for (int i = static_cast<int>(tables.size()); i < LibraryItems; ++i) {
            const Tamsel::TableData table = BenchSupport::CsvTable(3, 4, [](int r, int c) { return std::to_string(r + c); });
            tables.push_back(shell->Data().Library().Put(table, "/bench/Таблица " + std::to_string(i) + ".csv",
                "Таблица " + std::to_string(i))["id"].get<std::string>());
        }
        QCoro::waitFor(shell->Tabs().AddDocument(TestSupport::ThousandElementLabel(), std::nullopt, true));
        BenchSupport::SettleEvents();
        const std::string label = shell->Author().Document()->DocumentID().value_or("");
        shell->Sources().SetZiverSources(label, tables[0], {tables[1], tables[2]}, {});
        shell->Data().Changed();
        BenchSupport::SettleEvents();
    }
    QWidget* Dialog() const { return shell->Context().VisibleWindow(Tamsel::SourcesDialog::WindowId); }
};

bool HasCodeFileRow(const QWidget& dialog)
{
    const QList<QWidget*> children = dialog.findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(),
        [](const QWidget* child) { return child->objectName().startsWith(QStringLiteral("data-sources.opt.file.")); });
}

SourcesWindow& KeptSourcesWindow()
{
    static SourcesWindow* const window = new SourcesWindow;
    return *window;
}

void SourcesDialogOpen512x100(benchmark::State& state)
{
    SourcesWindow& window = KeptSourcesWindow();
    std::vector<double> times;
    std::vector<double> listed;
    for (auto _ : state) {
        const SourcesClock::time_point start = SourcesClock::now();
        QCoro::Task<> choosing = window.shell->Data().Chooser().ChooseZiverSources();
        QWidget* dialog = window.Dialog();
        if (dialog == nullptr) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        BenchSupport::PaintedFrames painted(*dialog);
        if (!painted.WaitBeyond(0, std::chrono::milliseconds(5000))) {
            state.SkipWithError("the dialog was not painted");
            break;
        }
        times.push_back(SourcesMs(painted.LastEnd() - start));
        while (!HasCodeFileRow(*dialog) && SourcesClock::now() - start < std::chrono::seconds(10)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        listed.push_back(SourcesMs(SourcesClock::now() - start));
        dialog->close();
        QCoro::waitFor(std::move(choosing));
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 300);
    BenchSupport::ReportPercentiles(state, "codes_listed", std::move(listed));
}
BENCHMARK(SourcesDialogOpen512x100)->Unit(benchmark::kMillisecond)->Iterations(5);

void SourcesDialogToggle(benchmark::State& state)
{
    SourcesWindow& window = KeptSourcesWindow();
    QCoro::Task<> choosing = window.shell->Data().Chooser().ChooseZiverSources();
    QWidget* dialog = window.Dialog();
    // The list makes the rows in view once it is laid out and the code files are read.
    BenchSupport::SettleEvents();
    if (!QTest::qWaitFor([dialog] { return dialog != nullptr && HasCodeFileRow(*dialog); }, 10000)) {
        state.SkipWithError("the code files were not listed");
        return;
    }
    Tamsel::HoverRow* row = nullptr;
    // No meta-object of its own: findChildren would take any widget for it.
    for (QWidget* candidate : dialog == nullptr ? QList<QWidget*>() : dialog->findChildren<QWidget*>()) {
        if (candidate->objectName().startsWith(QStringLiteral("data-sources.opt.file."))) {
            row = dynamic_cast<Tamsel::HoverRow*>(candidate);
            break;
        }
    }
    if (row == nullptr) {
        state.SkipWithError("no code file row");
        return;
    }
    BenchSupport::SettleEvents();
    const std::vector<double> times = BenchSupport::ClickToOwnFrame(state, *row, "the mark was not painted");
    BenchSupport::ReportAgainstTarget(state, times, 16);
    dialog->close();
    QCoro::waitFor(std::move(choosing));
}
BENCHMARK(SourcesDialogToggle)->Unit(benchmark::kMillisecond)->Iterations(60);

void SourceMenuOpen(benchmark::State& state)
{
    SourcesWindow& window = KeptSourcesWindow();
    // Anchored at the window itself: the offscreen side bar may be folded at this size.
    QWidget& anchor = *window.shell;
    std::vector<double> times;
    for (auto _ : state) {
        // A menu asked for soon after the last one closed would count as closing it again.
        QTest::qWait(300);
        const SourcesClock::time_point start = SourcesClock::now();
        QCoro::Task<> opening = window.shell->Data().Menu().Open(&anchor, "table", window.tables[0]);
        QMenu* menu = nullptr;
        while ((menu = anchor.findChild<QMenu*>()) == nullptr || !menu->isVisible()) {
            if (SourcesClock::now() - start > std::chrono::seconds(2)) {
                break;
            }
            QCoreApplication::processEvents();
        }
        if (menu == nullptr || !menu->isVisible()) {
            state.SkipWithError("the menu did not open");
            break;
        }
        times.push_back(SourcesMs(SourcesClock::now() - start));
        menu->close();
        QCoro::waitFor(std::move(opening));
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 30);
}
BENCHMARK(SourceMenuOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

}
