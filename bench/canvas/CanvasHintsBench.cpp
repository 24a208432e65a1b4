// The canvas's data hints over a crowded label in a 1920 × 1080 frame: the badge layer of 1,000
// bound elements (a tenth of them sharing a corner with the one before, one selected with its tag),
// once with the figures already copied in earlier frames and once from nothing, and the overflow
// marks of 1,000 texts; at pixel ratios 1 and 2 (the argument). The frame's budget is 16 ms.
// Run: build/bin/bench_canvas --benchmark_filter=Hints
#include "support/OffscreenApplication.h"

#include "canvas/CanvasHints.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace CanvasHintsBench {

using Tamsel::CanvasHints;
using Tamsel::DataBadge;

// Icons fail into the fault log of the data root: a private one, not the user's.
QApplication& HintsApplication()
{
    static QApplication& application = [] () -> QApplication& {
        char pattern[] = "/tmp/zq-bench-XXXXXX";
        const std::filesystem::path folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return BenchSupport::OffscreenApplication();
    }();
    return application;
}

struct CrowdedLabel {
    CrowdedLabel()
    {
        const char* icons[] = {"source-file", "source-file", "source-market", "variable", "source-file", "source-honest",
            "source-file", "variable", "source-market", "source-file"};
        for (int i = 0; i < 1000; ++i) {
            const std::string id = "element-" + std::to_string(i);
            // 40 columns and 25 rows at a zoom that puts no corner on a whole pixel.
            QRectF box(30 + (i % 40) * 47.37, 12 + (i / 40) * 42.61, 38.3, 26.9);
            if (i % 10 == 1) {
                box = candidates.back().Frame;
            }
            candidates.push_back({id, box});
            badges[id] = DataBadge {icons[i % 10], "Столбец " + std::to_string(i % 37), i % 9 == 0};
            CanvasHints::OverflowMark& mark = marks.emplace_back();
            mark.ScreenFrame = box;
            mark.Problem = CanvasHints::OwnOverflowText;
        }
        frame.Candidates = candidates;
        frame.Badges = &badges;
        frame.SingleSelected = "element-500";
        frame.TagTopLimit = 30;
    }

    std::vector<CanvasHints::BadgeCandidate> candidates;
    std::map<std::string, DataBadge> badges;
    std::vector<CanvasHints::OverflowMark> marks;
    CanvasHints::BadgeFrame frame;
};

const CrowdedLabel& Label()
{
    HintsApplication();
    static const CrowdedLabel label;
    return label;
}

QImage Frame(double ratio)
{
    QImage image(QSize(1920, 1080) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

void BM_HintsBadgeLayer(benchmark::State& state)
{
    const CrowdedLabel& label = Label();
    QImage image = Frame(static_cast<double>(state.range(0)));
    CanvasHints hints;
    for (auto _ : state) {
        QPainter painter(&image);
        hints.BeginFrame();
        hints.RenderDataBadges(painter, label.frame);
    }
    state.counters["badges"] = static_cast<double>(hints.PlacedBadges().size());
}
BENCHMARK(BM_HintsBadgeLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);

// The first frame after start or a change of pixel ratio: every figure is drawn before it is copied.
void BM_HintsBadgeLayerFirstFrame(benchmark::State& state)
{
    const CrowdedLabel& label = Label();
    QImage image = Frame(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        CanvasHints hints;
        QPainter painter(&image);
        hints.BeginFrame();
        hints.RenderDataBadges(painter, label.frame);
    }
}
BENCHMARK(BM_HintsBadgeLayerFirstFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_HintsOverflowMarks(benchmark::State& state)
{
    const CrowdedLabel& label = Label();
    QImage image = Frame(static_cast<double>(state.range(0)));
    CanvasHints hints;
    for (auto _ : state) {
        QPainter painter(&image);
        hints.BeginFrame();
        hints.DrawTextOverflow(painter, label.marks, false);
    }
    state.counters["marks"] = static_cast<double>(hints.TipAreas().size());
}
BENCHMARK(BM_HintsOverflowMarks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);

}
