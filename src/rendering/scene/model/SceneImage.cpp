// One picture of a scene: a shared decoded picture placed in a frame of the label.
#include "rendering/scene/model/SceneImage.h"

#include "barcode/RecordValues.h"
#include "rendering/geometry/SvgPathData.h"

namespace Tamsel {

using Orvane::Barcode::RecordValues::DisplayText;
using Orvane::Barcode::RecordValues::Same;

bool operator==(const SceneImage& a, const SceneImage& b) noexcept
{
    // ClipOutline is left out because it is only another form of ClipSvg. Two images showing the
    // same picture through different assets are unequal.
    return a.ElementId == b.ElementId && a.Asset == b.Asset && Same(a.X, b.X) && Same(a.Y, b.Y) && Same(a.W, b.W)
        && Same(a.H, b.H) && Same(a.Angle, b.Angle) && a.Hidden == b.Hidden && a.ClipSvg == b.ClipSvg
        && a.MirrorX == b.MirrorX;
}

std::shared_ptr<const Orvane::Rendering::Geometry::Path> SceneImage::Clip() const
{
    // value() throws std::bad_optional_access when the image has no clip, so callers test ClipSvg
    // first.
    const std::string& svg = ClipSvg.value();
    // The lambda refers to this image's own ClipSvg instead of copying it, so it may run only
    // while the image exists.
    return ClipOutline.Get(svg, false, [&svg] { return Orvane::Rendering::Geometry::ReadSvgPathData(svg); });
}

std::string SceneImage::ToString() const
{
    // The asset is shown only as present or not, and a missing clip prints like an empty one, so
    // images that compare unequal can give the same text.
    return DisplayText("SceneImage")
        .Text("ElementId", ElementId)
        .Text("Asset", Asset ? "RasterAsset" : "")
        .Number("X", X)
        .Number("Y", Y)
        .Number("W", W)
        .Number("H", H)
        .Number("Angle", Angle)
        .Text("Hidden", Hidden ? "True" : "False")
        .Text("ClipSvg", ClipSvg.value_or(""))
        .Text("MirrorX", MirrorX ? "True" : "False")
        .Finish();
}

}
