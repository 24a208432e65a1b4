// The convex pieces whose union is the stroke of one contour.
#pragma once

#include "rendering/geometry/PathAreas.h"
#include "rendering/geometry/StrokeOutline.h"

#include <vector>

namespace Orvane::Rendering::Geometry {

// A rectangle along every segment, a join piece on the outer side of every corner (also where a
// closed contour meets its start) and the caps at the ends of an open contour; a contour of one
// point gets a dot under round caps and an axis-aligned square under square caps. Round joins and
// caps are circles within FlatteningTolerance. Pieces without area are left out: GEOS would refuse
// them.
class StrokePieces {
public:
    explicit StrokePieces(const StrokeStyle& style);

    // Appends the pieces of the contour to the rings.
    void Add(const Contour& contour, std::vector<Ring>& rings) const;

    // The whole stroke of an open contour of one or two points as one convex ring, clockwise on
    // the page; empty when it covers no area.
    Ring Whole(const Contour& contour) const;

private:
    void AddIfArea(Ring ring, std::vector<Ring>& rings) const;
    int CircleVertices() const;
    Ring Circle(Vec2 center) const;
    Ring DotAt(Vec2 center) const;
    Ring Segment(Vec2 a, Vec2 b) const;
    Ring Cap(Vec2 end, Vec2 outward) const;
    void AddJoin(Vec2 before, Vec2 corner, Vec2 after, std::vector<Ring>& rings) const;

    StrokeStyle style_;
    double half_;
    double minimumArea_;
};

}
