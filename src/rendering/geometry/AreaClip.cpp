#include "rendering/geometry/AreaClip.h"

#include "rendering/geometry/PathAreas.h"
#include "rendering/geometry/PathBounds.h"

namespace Orvane::Rendering::Geometry {

AreaClip::AreaClip(const Path& area) : area_(CoveredArea(geos_, area))
{
    prepared_ = GEOSPrepare_r(geos_.Handle(), area_.get());
    if (prepared_ == nullptr) {
        geos_.Fail("intersection");
    }
}

AreaClip::~AreaClip()
{
    GEOSPreparedGeom_destroy_r(geos_.Handle(), prepared_);
}

bool AreaClip::Contains(const RectF& bounds) const
{
    if (bounds.IsEmpty()) {
        return false;
    }
    const Ring corners {{bounds.left, bounds.top}, {bounds.right, bounds.top}, {bounds.right, bounds.bottom},
        {bounds.left, bounds.bottom}};
    const GeometryPtr box = Polygon(geos_, corners);
    // 2 is GEOS's failure; the full cut then decides.
    return GEOSPreparedContains_r(geos_.Handle(), prepared_, box.get()) == 1;
}

Path AreaClip::Cut(const Path& path) const
{
    if (Contains(TightBounds(path))) {
        return path;
    }
    const GeometryPtr cut = geos_.Own(
        GEOSIntersection_r(geos_.Handle(), CoveredArea(geos_, path).get(), area_.get()), "intersection");
    return PathOfArea(geos_, *cut, FillRule::EvenOdd);
}

}
