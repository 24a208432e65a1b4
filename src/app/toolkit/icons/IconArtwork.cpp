// The compiled icon's records and the one-time geometry of a part.
#include "toolkit/icons/IconArtwork.h"

#include "toolkit/icons/GeometryPainterPath.h"

#include "rendering/geometry/SvgPathData.h"

namespace Tamsel {

// Parses a part's path data when its outline is first asked for and returns the kept result
// afterwards. PathData and EvenOdd must be final by then, since later changes do not reach the
// outline.
const QPainterPath& IconPart::Geometry() const
{
    if (!geometry_) {
        namespace Geometry = Orvane::Rendering::Geometry;
        const Geometry::FillRule rule = EvenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero;
        geometry_ = std::make_shared<QPainterPath>(ToPainterPath(Geometry::ReadSvgPathData(PathData, rule)));
    }
    return *geometry_;
}

IconArtwork IconArtwork::Empty()
{
    return {"", "0 0 1 1", QRectF(0, 0, 1, 1), {}};
}

}
