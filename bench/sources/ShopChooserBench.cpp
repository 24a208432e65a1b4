// The shop chooser "Товары и характеристики" over the shop of 10,000 cards of 4,000 products, in the
// main window offscreen.
// ShopChooserOpenGoods: from the call to the end of the first paint of the goods tab (goal: 500 ms).
// ShopChooserSearchKey: a keystroke in the goods search to the painted list (goal: 50 ms).
// ShopChooserRowClick: a click on a product row to its painted mark (goal: 16 ms).
// Run: build/bin/bench_sources --benchmark_filter=ShopChooser
#include "support/ClickToFrame.h"
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "ShopBenchCards.h"

#include "sources/shops/ChooseShopFields.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ChooserClock = std::chrono::steady_clock;

double ChooserMs(ChooserClock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

Tamsel::TamselShell& ChooserShell()
{
    static Tamsel::TamselShell* const shell = BenchSupport::ShownShell().release();
    return *shell;
}

// The chooser asked for over the main window, with what the benchmarks reach inside it.
struct OpenChooser {
    QCoro::Task<std::optional<Tamsel::ShopChoice>> choosing;
    QWidget* dialog = nullptr;

    OpenChooser()
        : choosing(Tamsel::ChooseShopFields::Show({.Context = &ChooserShell().Context(),
              .Owner = &ChooserShell(),
              .Title = "Ozon",
              .Cards = ShopBenchCards(),
              .Existing = false,
              .Earlier = std::nullopt,
              .Used = {}}))
    {
        const ChooserClock::time_point start = ChooserClock::now();
        while ((dialog = ChooserShell().Context().VisibleWindow(Tamsel::ChooseShopFields::WindowId)) == nullptr
            && ChooserClock::now() - start < std::chrono::seconds(5)) {
            QCoreApplication::processEvents();
        }
    }
    ~OpenChooser()
    {
        if (dialog != nullptr) {
            dialog->close();
        }
        QCoro::waitFor(std::move(choosing));
        BenchSupport::SettleEvents();
    }
    OpenChooser(const OpenChooser&) = delete;
    OpenChooser& operator=(const OpenChooser&) = delete;

    // Shown and laid out: the list makes the rows in view once it has its size.
    bool ShowGoods() const
    {
        Tamsel::UButton* tab = BenchSupport::ShownButton(*dialog, "data-shop.fields.tabs.goods");
        if (tab == nullptr) {
            return false;
        }
        QTest::mouseClick(tab, Qt::LeftButton);
        BenchSupport::SettleEvents();
        QTest::qWait(100);
        return Row(0) != nullptr;
    }
    Tamsel::RecycledRowsPanel* Goods() const
    {
        Tamsel::HoverRow* row = Row(0);
        for (QWidget* up = row; up != nullptr; up = up->parentWidget()) {
            if (auto* panel = qobject_cast<Tamsel::RecycledRowsPanel*>(up)) {
                return panel;
            }
        }
        return nullptr;
    }
    // No meta-object of its own: findChildren would take any widget for it.
    Tamsel::HoverRow* Row(std::size_t index) const
    {
        const QString name = QStringLiteral("data-shop.goods.p.%1").arg(index);
        for (QWidget* candidate : dialog->findChildren<QWidget*>(name)) {
            if (auto* row = dynamic_cast<Tamsel::HoverRow*>(candidate); row != nullptr && row->isVisible()) {
                return row;
            }
        }
        return nullptr;
    }
};

void ShopChooserOpenGoods(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        const ChooserClock::time_point start = ChooserClock::now();
        OpenChooser chooser;
        if (chooser.dialog == nullptr) {
            state.SkipWithError("the chooser did not open");
            break;
        }
        BenchSupport::PaintedFrames painted(*chooser.dialog);
        Tamsel::UButton* tab = BenchSupport::ShownButton(*chooser.dialog, "data-shop.fields.tabs.goods");
        if (tab == nullptr || !painted.WaitBeyond(0, std::chrono::milliseconds(5000))) {
            state.SkipWithError("the chooser was not painted");
            break;
        }
        const int seen = painted.Count();
        QTest::mouseClick(tab, Qt::LeftButton);
        if (!painted.WaitBeyond(seen, std::chrono::milliseconds(5000))) {
            state.SkipWithError("the goods tab was not painted");
            break;
        }
        times.push_back(ChooserMs(painted.LastEnd() - start));
    }
    BenchSupport::ReportAgainstTarget(state, times, 500);
}
BENCHMARK(ShopChooserOpenGoods)->Unit(benchmark::kMillisecond)->Iterations(5);

void ShopChooserSearchKey(benchmark::State& state)
{
    OpenChooser chooser;
    Tamsel::RecycledRowsPanel* goods = chooser.dialog != nullptr && chooser.ShowGoods() ? chooser.Goods() : nullptr;
    Tamsel::UField* search = nullptr;
    for (auto* field : chooser.dialog == nullptr ? QList<Tamsel::UField*>() : chooser.dialog->findChildren<Tamsel::UField*>()) {
        if (field->isVisible()) {
            search = field;
        }
    }
    if (goods == nullptr || search == nullptr) {
        state.SkipWithError("no goods list or search");
        return;
    }
    search->setFocus();
    BenchSupport::SettleEvents();
    BenchSupport::PaintedFrames painted(*goods);
    // Typing narrows the list to the models ending in 9, erasing shows every product again.
    bool typed = false;
    const std::vector<double> times = BenchSupport::StepsToFrame(state, painted,
        {.Step =
                [&] {
                    QTest::keyClick(search, typed ? Qt::Key_Backspace : Qt::Key_9);
                    typed = !typed;
                },
            .Unpainted = "the list was not painted"});
    BenchSupport::ReportAgainstTarget(state, times, 50);
}
BENCHMARK(ShopChooserSearchKey)->Unit(benchmark::kMillisecond)->Iterations(40);

void ShopChooserRowClick(benchmark::State& state)
{
    OpenChooser chooser;
    Tamsel::HoverRow* row = chooser.dialog != nullptr && chooser.ShowGoods() ? chooser.Row(2) : nullptr;
    if (row == nullptr) {
        state.SkipWithError("no product row");
        return;
    }
    BenchSupport::SettleEvents();
    const std::vector<double> times = BenchSupport::ClickToOwnFrame(state, *row, "the mark was not painted");
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(ShopChooserRowClick)->Unit(benchmark::kMillisecond)->Iterations(60);

}
