// Labels built and drawn on worker threads, each with its own shaper, written in order.
#include "appcore/direct/DirectPrintBatch.h"

#include "appcore/scenes/SceneBuilder.h"
#include "appcore/work/ProgramWorkers.h"
#include "rendering/session/TextShaper.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Print::MonoRaster;
using LabelBytes = std::vector<unsigned char>;

// A finished label is its raster's bytes, a few hundred times smaller than its scene: many can wait
// for the writer, so that one late label does not hold up the threads after it.
constexpr std::size_t WindowBytes = std::size_t(32) << 20;
constexpr std::int32_t MostLabelsAheadPerThread = 32;

// The labels made ahead of the writer, unless the caller asked for a number: as many as fit in the
// window's bytes (a ZPL label's hex takes twice its raster), at least the batch's own default.
BatchThreads WithLabelsAhead(const ZiverPrinterRoute& route, BatchThreads shape)
{
    if (shape.InFlight > 0) {
        return shape;
    }
    const std::size_t labelBytes = 2 * std::size_t(MonoRaster::RowBytesOf(route.Profile.WidthDots()))
                                 * std::size_t(std::max(route.Profile.HeightDots(), 1));
    const std::int32_t threads = shape.ThreadCount();
    const auto fitting = std::int32_t(std::min(WindowBytes / std::max(labelBytes, std::size_t(1)),
                                               std::size_t(MostLabelsAheadPerThread * threads)));
    shape.InFlight = std::max(fitting, shape.InFlightCount());
    return shape;
}

// What every copy of one label function shares: the batch under way and the label it gives next.
class LabelRasters {
public:
    LabelRasters(ZiverPrinterRoute route, std::int32_t total, DirectPrintBatch::DocumentOf documentOf, BatchThreads shape)
        : route_(std::move(route))
        , total_(total)
        , documentOf_(std::move(documentOf))
        , shape_(WithLabelsAhead(route_, shape))
    {
    }

    LabelBytes Commands(std::int32_t index, bool firstOfBatch)
    {
        if (!batch_ || index != next_) {
            batch_.reset();
            batch_.emplace(ProgramWorkers::Threads(), index, total_ - index, Setup(shape_.WorkersFor(total_ - index)),
                           shape_);
            next_ = index;
        }
        ++next_;
        LabelBytes label = batch_->Take();
        if (!firstOfBatch) {
            return label;
        }
        LabelBytes bytes = route_.SetupCommands();
        bytes.insert(bytes.end(), label.begin(), label.end());
        return bytes;
    }

private:
    // The workers write each label's own commands too: the writer only puts the batch's setup first.
    OrderedBatch<LabelBytes>::WorkerSetup Setup(std::int32_t workers) const
    {
        return [route = route_, documentOf = documentOf_, workers] {
            // The thread's own session: its scenes, caches and masks never meet another thread's.
            auto shaper = std::make_shared<TextShaper>(workers);
            return [route, documentOf, shaper](std::int32_t index) {
                const std::unique_ptr<Scene> scene
                    = SceneBuilder::BuildForLabelPrinter(documentOf(index), route.Profile.Dpi(), shaper.get());
                return route.Commands(route.Raster(scene.get(), &shaper->Session().CoverageMasks()), false, 1);
            };
        };
    }

    const ZiverPrinterRoute route_;
    const std::int32_t total_;
    const DirectPrintBatch::DocumentOf documentOf_;
    const BatchThreads shape_;
    std::int32_t next_ = 0;
    std::optional<OrderedBatch<LabelBytes>> batch_;
};

}

decltype(ZiverPrintCommandsRequest::Label) DirectPrintBatch::Label(
    ZiverPrinterRoute route, std::int32_t total, DocumentOf documentOf, BatchThreads shape)
{
    auto rasters = std::make_shared<LabelRasters>(std::move(route), total, std::move(documentOf), shape);
    return [rasters](std::int32_t index, bool firstOfBatch) { return rasters->Commands(index, firstOfBatch); };
}

}
