/*
 * Cuts paths to one area, trying a cheap containment test before the GEOS intersection. The
 * constructor keeps a rectangle for plain side comparisons, or else converts and prepares the area
 * at once. Cut then returns contained paths unchanged and intersects the rest.
 */
#include "rendering/geometry/AreaClip.h"

#include "rendering/geometry/PathAreas.h"
#include "rendering/geometry/PathBounds.h"

namespace Orvane::Rendering::Geometry {

AreaClip::AreaClip(const Path& area) : area_(area), rectangle_(AsRectangle(area))
{
    if (rectangle_) {
        return;
    }
    converted_ = CoveredArea(geos_, area_);
    prepared_ = GEOSPrepare_r(geos_.Handle(), converted_.get());
    if (prepared_ == nullptr) {
        geos_.Fail("intersection");
    }
}

AreaClip::~AreaClip()
{
    // Stays null for a rectangle. The prepared geometry refers to converted_, so it must go before
    // the members are destroyed.
    if (prepared_ != nullptr) {
        GEOSPreparedGeom_destroy_r(geos_.Handle(), prepared_);
    }
}

const GEOSGeometry& AreaClip::Area() const
{
    if (!converted_) {
        converted_ = CoveredArea(geos_, area_);
    }
    return *converted_;
}

bool AreaClip::Contains(const RectF& bounds) const
{
    if (bounds.IsEmpty()) {
        return false;
    }
    // Touching sides count as inside: bounds from 0 to 10 fit a rectangle from 0 to 10, bounds to
    // 10.5 do not.
    if (rectangle_) {
        return bounds.left >= rectangle_->left && bounds.right <= rectangle_->right && bounds.top >= rectangle_->top
            && bounds.bottom <= rectangle_->bottom;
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
    const GeometryPtr area = CoveredArea(geos_, path);
    const GeometryPtr cut
        = geos_.Own(GEOSIntersection_r(geos_.Handle(), area.get(), &Area()), "intersection");
    return PathOfArea(geos_, *cut, FillRule::EvenOdd);
}

}
