// The visible scene of a label document and the ink test the barcode checks ask of it.
#include "appcore/preflight/BarcodeVisibleContent.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "rendering/ink/SceneQuality.h"
#include "rendering/ink/VisibleInk.h"

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Rendering::SceneConstruction;

// The visible scene with the skipped barcodes, which the scene alone would lose: a barcode that
// printing would refuse must not pass the checks unseen.
SceneConstruction::Result BuildDesigned(const Json& document, TextShaper& shaper)
{
    const SceneConstruction::MetricsFunction metrics
        = [&shaper](const Json& element, const BarcodeRecord& record, const CaptionGeometry& caption) {
              return BarcodePolicy::Metrics(element, record, &shaper, caption);
          };
    return Orvane::Rendering::SceneQuality::BuildVisibleScene(
        document, shaper.Session(), &TextShaper::CreateBudget, &TextShaper::CreateBudget, metrics);
}

}

BarcodeVisibleContent::BarcodeVisibleContent(const Json& document, TextShaper& shaper)
{
    SceneConstruction::Result result = BuildDesigned(document, shaper);
    scene_ = std::move(result.Scene);
    skipped_ = std::move(result.SkippedBarcodes);
}

BarcodeVisibleContent::~BarcodeVisibleContent()
{
    Dispose();
}

void BarcodeVisibleContent::Dispose() noexcept
{
    if (scene_) {
        scene_->Dispose();
    }
}

bool BarcodeVisibleContent::HasVisibleContent(const Json& element, std::span<const BarcodePoint> polygon,
    const std::optional<std::string>& coveringId) const
{
    return Orvane::Rendering::VisibleInk::HasVisibleContent(*scene_, element, polygon, coveringId);
}

Orvane::Barcode::InkReach BarcodeVisibleContent::Reach(const Json& element) const
{
    return Orvane::Rendering::VisibleInk::Reach(*scene_, element);
}

}
