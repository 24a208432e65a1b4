// Labels built and drawn on worker threads, each with its own shaper, written in order.
#include "appcore/direct/DirectPrintBatch.h"

#include "appcore/scenes/SceneBuilder.h"
#include "appcore/work/ProgramWorkers.h"
#include "rendering/session/TextShaper.h"

#include <optional>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Print::MonoRaster;

// What every copy of one label function shares: the batch under way and the label it gives next.
class LabelRasters {
public:
    LabelRasters(ZiverPrinterRoute route, std::int32_t total, DirectPrintBatch::DocumentOf documentOf, BatchThreads shape)
        : route_(std::move(route))
        , total_(total)
        , documentOf_(std::move(documentOf))
        , shape_(shape)
    {
    }

    std::vector<unsigned char> Commands(std::int32_t index, bool firstOfBatch)
    {
        if (!batch_ || index != next_) {
            batch_.reset();
            batch_.emplace(ProgramWorkers::Threads(), index, total_ - index, Setup(shape_.WorkersFor(total_ - index)),
                           shape_);
            next_ = index;
        }
        ++next_;
        return route_.Commands(batch_->Take(), firstOfBatch, 1);
    }

private:
    OrderedBatch<MonoRaster>::WorkerSetup Setup(std::int32_t workers) const
    {
        return [route = route_, documentOf = documentOf_, workers] {
            // The thread's own session: its scenes, caches and masks never meet another thread's.
            auto shaper = std::make_shared<TextShaper>(workers);
            return [route, documentOf, shaper](std::int32_t index) {
                const std::unique_ptr<Scene> scene
                    = SceneBuilder::BuildForLabelPrinter(documentOf(index), route.Profile.Dpi(), shaper.get());
                return route.Raster(scene.get(), &shaper->Session().CoverageMasks());
            };
        };
    }

    const ZiverPrinterRoute route_;
    const std::int32_t total_;
    const DirectPrintBatch::DocumentOf documentOf_;
    const BatchThreads shape_;
    std::int32_t next_ = 0;
    std::optional<OrderedBatch<MonoRaster>> batch_;
};

}

decltype(ZiverPrintCommandsRequest::Label) DirectPrintBatch::Label(
    ZiverPrinterRoute route, std::int32_t total, DocumentOf documentOf, BatchThreads shape)
{
    auto rasters = std::make_shared<LabelRasters>(std::move(route), total, std::move(documentOf), shape);
    return [rasters](std::int32_t index, bool firstOfBatch) { return rasters->Commands(index, firstOfBatch); };
}

}
