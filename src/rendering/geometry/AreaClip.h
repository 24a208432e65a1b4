// Many paths cut to one area, with the area converted for GEOS once.
#pragma once

#include "rendering/geometry/GeosHandles.h"
#include "rendering/geometry/Path.h"

#include <memory>
#include <optional>

namespace Orvane::Rendering::Geometry {

// One thread at a time. A path that lies wholly inside the area is given back as it is (its own
// curves and fill rule cover exactly the cut's area); any other path is cut as Intersection cuts
// it, and fails as Intersection fails.
class AreaClip {
public:
    // Fails like Intersection when the area cannot be converted; an axis-aligned rectangle is
    // converted only when a path reaching out of it is cut.
    explicit AreaClip(const Path& area);
    ~AreaClip();
    AreaClip(const AreaClip&) = delete;
    AreaClip& operator=(const AreaClip&) = delete;

    Path Cut(const Path& path) const;

private:
    bool Contains(const RectF& bounds) const;
    // GEOS's form of the area, converted on the first call for a rectangle.
    const GEOSGeometry& Area() const;

    Path area_;
    // The area when it is one axis-aligned rectangle: bounds lie inside it exactly when their sides
    // do, which GEOS's containment test also finds, so GEOS is left out of that test.
    std::optional<RectF> rectangle_;
    GeosContext geos_;
    mutable GeometryPtr converted_;
    const GEOSPreparedGeometry* prepared_ = nullptr;
};

}
