// The layout of guides at the form's limits, 1,000 columns and 1,000 rows on a 58 × 40 mm label
// (4,004 candidate guides on 2,002 lines): the build alone, and one refresh of the open
// layout form after a typed change, offscreen (the form read, the guides built and handed to the
// preview; the preview's painting is left to the next frame and not measured).
// Goal: one refresh within 16 ms.
// Run: build/bin/bench_authoring --benchmark_filter=GuideLayout
#include "support/RoutedApplication.h"
#include "support/TargetReport.h"

#include "appcore/guides/GuideLayout.h"
#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/IUiBound.h"
#include "appearance/styles/InterfaceStyles.h"
#include "guides/GuideLayoutForm.h"
#include "guides/GuidePreview.h"
#include "toolkit/colours/MyColorStore.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;

const Json GuideBenchLabel {{"widthMM", 58}, {"heightMM", 40}};

void BM_GuideLayoutBuildThousandColumnsAndRows(benchmark::State& state)
{
    Json settings = Tamsel::GuideLayout::Defaults();
    settings["rowsEnabled"] = true;
    settings["columns"] = 1000;
    settings["rows"] = 1000;
    std::size_t built = 0;
    for (auto _ : state) {
        const Json guides = Tamsel::GuideLayout::Build(GuideBenchLabel, settings);
        built = guides.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["guides"] = static_cast<double>(built);
}
BENCHMARK(BM_GuideLayoutBuildThousandColumnsAndRows)->Unit(benchmark::kMillisecond);

// The layout form open over a shown editor window of its own.
class GuideFormHost {
public:
    GuideFormHost()
    {
        editor_.resize(1200, 800);
        context_.Window(editor_, "editor");
        editor_.show();
        BenchSupport::SettleEvents();
        task_ = Tamsel::GuideLayoutForm::Show(context_, &editor_, GuideBenchLabel, "mm", colors_);
        BenchSupport::SettleEvents();
        dialog_ = dynamic_cast<Tamsel::DialogWindow*>(context_.VisibleWindow(Tamsel::GuideLayoutForm::WindowId));
    }
    GuideFormHost(const GuideFormHost&) = delete;
    GuideFormHost& operator=(const GuideFormHost&) = delete;

    ~GuideFormHost()
    {
        if (dialog_) {
            dialog_->reject();
            BenchSupport::SettleEvents();
        }
    }

    Tamsel::DialogWindow* Dialog() const { return dialog_; }

    // The bound control of the form with the element id, or none.
    QWidget* Element(const std::string& id) const
    {
        for (QWidget* widget : dialog_->findChildren<QWidget*>()) {
            auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
            if (bound && bound->Binding().Descriptor().Id == id) {
                return widget;
            }
        }
        return nullptr;
    }
    Tamsel::UField* Field(const std::string& key) const
    {
        return dynamic_cast<Tamsel::UField*>(Element("guide-layout.fields." + key));
    }

private:
    QApplication& application_ = BenchSupport::RoutedApplication();
    Tamsel::UiDispatcher dispatcher_;
    Tamsel::InterfaceStyles styles_ {dispatcher_, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context_ {styles_};
    Tamsel::MyColorStore colors_ {(BenchSupport::PrivateDataRoot() / "guide-bench-colors.json").string()};
    QWidget editor_;
    QCoro::Task<std::optional<Json>> task_;
    Tamsel::DialogWindow* dialog_ = nullptr;
};

void BM_GuideLayoutFormRefreshThousandColumnsAndRows(benchmark::State& state)
{
    GuideFormHost host;
    auto* rows = host.Dialog() ? dynamic_cast<Tamsel::UButton*>(host.Element("guide-layout.rowsEnabled")) : nullptr;
    Tamsel::UField* columns = host.Dialog() ? host.Field("columns") : nullptr;
    Tamsel::UField* rowCount = host.Dialog() ? host.Field("rows") : nullptr;
    Tamsel::UField* gap = host.Dialog() ? host.Field("gapX") : nullptr;
    if (!rows || !columns || !rowCount || !gap) {
        state.SkipWithError("the layout form did not open");
        return;
    }
    rows->click();
    columns->setText(QStringLiteral("1000"));
    rowCount->setText(QStringLiteral("1000"));
    BenchSupport::SettleEvents();
    const auto* preview = dynamic_cast<Tamsel::GuidePreview*>(host.Dialog()->findChild<QWidget*>("guide-layout.preview"));
    // A gap of 0 and one of 0.001 mm in turn: every refresh builds all the guides anew.
    const QString gaps[] = {QStringLiteral("0,001"), QStringLiteral("0")};
    std::size_t turn = 0;
    std::vector<double> times;
    for (auto _ : state) {
        turn = 1 - turn;
        const auto start = std::chrono::steady_clock::now();
        gap->setText(gaps[turn]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        BenchSupport::SettleEvents();
    }
    state.counters["guides"] = preview ? static_cast<double>(preview->Guides().size()) : 0;
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_GuideLayoutFormRefreshThousandColumnsAndRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}
