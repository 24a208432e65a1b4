// The label's output mirroring and inversion, applied to a finished construction.
#include "rendering/construction/OutputTransforms.h"

#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/SceneColor.h"

namespace Orvane::Rendering::Construction {
namespace {

constexpr const char* PaperId = "$paper";
constexpr const char* BackgroundId = "$background-image";

std::uint32_t Channel(std::uint32_t argb, int shift) { return argb >> shift & 0xFF; }

// The paper becomes opaque: its premultiplied colour, inverted, so that transparent paper prints white.
std::uint32_t InvertedPaper(std::uint32_t argb)
{
    const std::uint32_t alpha = Channel(argb, 24);
    std::uint32_t result = 0xff000000u;
    for (const int shift : {16, 8, 0}) {
        result |= (255 - Channel(argb, shift) * alpha / 255) << shift;
    }
    return result;
}

std::uint32_t Inverted(std::uint32_t argb) { return (argb & 0xff000000u) | (~argb & 0x00ffffffu); }

}

void ApplyOutputTransforms(ConstructionState& state, bool mirror, bool invert, double labelWidthPt)
{
    if (!mirror && !invert) {
        return;
    }
    const auto mirrored = Geometry::Matrix3::Affine(-1, 0, float(labelWidthPt), 0, 1, 0);
    for (Tamsel::ScenePath& path : state.Paths()) {
        const bool paper = path.ElementId == PaperId;
        if (mirror && !paper) {
            path.SetOutline(Geometry::Transform(*path.Outline(), mirrored));
        }
        if (invert) {
            const std::uint32_t argb = Tamsel::SceneColor::Argb(path.Color);
            path.Color = Tamsel::SceneColor::Text(paper ? InvertedPaper(argb) : Inverted(argb));
        }
    }
    for (Tamsel::SceneImage& image : state.Images()) {
        const bool mirrorImage = mirror && image.ElementId != BackgroundId;
        const std::shared_ptr<Tamsel::RasterAsset> source = image.Asset;
        // The record takes the new asset before the old reference goes, so that a failure leaves
        // every record holding exactly one reference for the state to release.
        image.Asset = source->Transform(mirrorImage, invert, state.Budget());
        source->Dispose();
        if (mirrorImage) {
            image.X = float(labelWidthPt) - image.X - image.W;
            image.Angle = -image.Angle;
        }
    }
}

}
