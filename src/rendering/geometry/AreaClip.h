// Many paths cut to one area, with the area converted for GEOS once.
#pragma once

#include "rendering/geometry/GeosHandles.h"
#include "rendering/geometry/Path.h"

#include <memory>

namespace Orvane::Rendering::Geometry {

// One thread at a time. A path that lies wholly inside the area is given back as it is (its own
// curves and fill rule cover exactly the cut's area); any other path is cut as Intersection cuts
// it, and fails as Intersection fails.
class AreaClip {
public:
    // Fails like Intersection when the area cannot be converted.
    explicit AreaClip(const Path& area);
    ~AreaClip();
    AreaClip(const AreaClip&) = delete;
    AreaClip& operator=(const AreaClip&) = delete;

    Path Cut(const Path& path) const;

private:
    bool Contains(const RectF& bounds) const;

    GeosContext geos_;
    GeometryPtr area_;
    const GEOSPreparedGeometry* prepared_ = nullptr;
};

}
