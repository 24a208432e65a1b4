// Between paths and GEOS polygons: the area a path covers under its fill rule, and polygons back as paths.
#include "rendering/geometry/PathAreas.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Orvane::Rendering::Geometry {

namespace {

// Turns flattened path contours into GEOS polygons, and GEOS polygons back into paths. CoveredArea
// nodes the rings into faces, lets FaceCoverage pick those with a fitting winding number, reduces
// them to their outline and forms the final faces from that. PathOfArea goes the other way through
// AppendPolygons and AppendRing, which set the direction of shells and holes. Rings from FillRings
// leave out the closing point, while GEOS wants it written out, hence the flag of the helper here.
// Owning pointers hold new GEOS objects until release() hands them to a call that takes them over.
CoordinatesPtr Coordinates(const GeosContext& geos, const Ring& ring, bool repeatFirst)
{
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(ring.size() + 1);
    ys.reserve(ring.size() + 1);
    for (const Vec2 p : ring) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    // Repeating the first point needs a ring with at least one point.
    if (repeatFirst) {
        xs.push_back(ring.front().x);
        ys.push_back(ring.front().y);
    }
    return geos.Own(GEOSCoordSeq_copyFromArrays_r(geos.Handle(), xs.data(), ys.data(), nullptr, nullptr,
                        static_cast<unsigned int>(xs.size())),
        "coordinates");
}

// Ring envelopes in a GEOS tree, to find the rings around a point without visiting them all.
class RingIndex {
public:
    RingIndex(const GeosContext& geos, const std::vector<Ring>& rings)
        : geos_(geos)
        , tree_(geos.Own(GEOSSTRtree_create_r(geos.Handle(), 10), "index"))
    {
        // Sized once before the first insert, because the tree keeps the address of each element
        // and a later reallocation would leave those addresses dangling.
        indices_.resize(rings.size());
        // The tree keeps the envelopes' addresses, so the envelopes live as long as the tree.
        for (std::size_t i = 0; i < rings.size(); ++i) {
            // Starting from the infinities, the first point sets all four limits.
            double minX = HUGE_VAL;
            double minY = HUGE_VAL;
            double maxX = -HUGE_VAL;
            double maxY = -HUGE_VAL;
            for (const Vec2 p : rings[i]) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            envelopes_.push_back(geos.Own(GEOSGeom_createRectangle_r(geos.Handle(), minX, minY, maxX, maxY), "index"));
            indices_[i] = i;
            GEOSSTRtree_insert_r(geos.Handle(), tree_.get(), envelopes_.back().get(), &indices_[i]);
        }
    }

    std::vector<std::size_t> Around(const GEOSGeometry& point) const
    {
        // Collects the rings whose envelope meets the point, which may be more than those around
        // it. A ring left out has the point outside its envelope, where its winding number is 0,
        // so the sum in Covered is not changed.
        std::vector<std::size_t> found;
        GEOSSTRtree_query_r(geos_.Handle(), tree_.get(), &point,
            [](void* item, void* result) {
                // GEOS hands back the pointer given at insertion, here the address of a ring's
                // index.
                static_cast<std::vector<std::size_t>*>(result)->push_back(*static_cast<std::size_t*>(item));
            },
            &found);
        return found;
    }

private:
    const GeosContext& geos_;
    std::vector<GeometryPtr> envelopes_;
    std::vector<std::size_t> indices_;
    // Declared last so that it is destroyed first, before the envelopes and indices it points to.
    TreePtr tree_;
};

// The coordinates of a GEOS ring, its closing point included.
Ring CoordinatesOf(const GeosContext& geos, const GEOSGeometry& ring)
{
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.Handle(), &ring);
    unsigned int size = 0;
    if (sequence == nullptr || GEOSCoordSeq_getSize_r(geos.Handle(), sequence, &size) == 0) {
        geos.Fail("ring");
    }
    std::vector<double> xs(size);
    std::vector<double> ys(size);
    if (size > 0 && GEOSCoordSeq_copyToArrays_r(geos.Handle(), sequence, xs.data(), ys.data(), nullptr, nullptr) == 0) {
        geos.Fail("ring");
    }
    Ring coordinates;
    coordinates.reserve(size);
    for (unsigned int i = 0; i < size; ++i) {
        coordinates.push_back({xs[i], ys[i]});
    }
    return coordinates;
}

// Every ring of a polygon, its shell first.
std::vector<const GEOSGeometry*> RingsOf(const GeosContext& geos, const GEOSGeometry& polygon)
{
    const GEOSContextHandle_t h = geos.Handle();
    // These pointers belong to the polygon and are valid only while it lives.
    std::vector<const GEOSGeometry*> rings {GEOSGetExteriorRing_r(h, &polygon)};
    const int holes = GEOSGetNumInteriorRings_r(h, &polygon);
    for (int i = 0; i < holes; ++i) {
        rings.push_back(GEOSGetInteriorRingN_r(h, &polygon, i));
    }
    return rings;
}

// The ring in single precision without repeated points, or empty when fewer than three remain.
std::vector<PointF> RingPoints(const Ring& ring)
{
    std::vector<PointF> points;
    points.reserve(ring.size());
    for (const Vec2 coordinate : ring) {
        const PointF p = ToPointF(coordinate);
        // Compared after rounding: x = 1 and x = 1.00000001 differ in double but become the same
        // float, and would leave an edge of no length.
        if (points.empty() || !(points.back() == p)) {
            points.push_back(p);
        }
    }
    while (points.size() > 1 && points.back() == points.front()) {
        points.pop_back();
    }
    if (points.size() < 3) {
        points.clear();
    }
    return points;
}

// One edge of the face graph, its end points in a fixed order so that both faces beside it name it alike.
struct Edge {
    Vec2 a;
    Vec2 b;

    auto Key() const { return std::tie(a.x, a.y, b.x, b.y); }
    friend bool operator<(const Edge& l, const Edge& r) { return l.Key() < r.Key(); }
    friend bool operator==(const Edge& l, const Edge& r) { return l.Key() == r.Key(); }
};

Edge MakeEdge(Vec2 p, Vec2 q)
{
    // Ordered by x, then by y: the edge from (3, 1) to (0, 2) and the one from (0, 2) to (3, 1)
    // both become a = (0, 2), b = (3, 1).
    return std::tie(p.x, p.y) < std::tie(q.x, q.y) ? Edge {p, q} : Edge {q, p};
}

// The edges of the chosen faces of one noded face graph that do not lie between two chosen
// faces: the outline of their union, as lines (none when no face was chosen).
std::vector<GeometryPtr> OutlineOf(const GeosContext& geos, const std::vector<const GEOSGeometry*>& faces)
{
    std::vector<Edge> edges;
    for (const GEOSGeometry* face : faces) {
        for (const GEOSGeometry* ring : RingsOf(geos, *face)) {
            const Ring coordinates = CoordinatesOf(geos, *ring);
            for (std::size_t i = 1; i < coordinates.size(); ++i) {
                edges.push_back(MakeEdge(coordinates[i - 1], coordinates[i]));
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<GeometryPtr> outline;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t same = i + 1;
        // Exact comparison is enough, because neighbouring faces of one noded graph share their
        // vertices.
        while (same < edges.size() && edges[same] == edges[i]) {
            ++same;
        }
        // An odd run lies on the outline, an even one between chosen faces. Two unit squares side
        // by side give 8 edges in 7 runs; the shared run has length 2 and drops out, which leaves
        // 6 lines.
        if ((same - i) % 2 == 1) {
            CoordinatesPtr ends = Coordinates(geos, {edges[i].a, edges[i].b}, false);
            outline.push_back(geos.Own(GEOSGeom_createLineString_r(geos.Handle(), ends.release()), "line"));
        }
        i = same;
    }
    return outline;
}

// The faces of noded linework.
GeometryPtr Faces(const GeosContext& geos, const GEOSGeometry& linework)
{
    // Polygonizing joins lines at their end points and does not split them at crossings, so the
    // linework must be noded beforehand.
    const GEOSGeometry* parts[] = {&linework};
    return geos.Own(GEOSPolygonize_r(geos.Handle(), parts, 1), "polygonize");
}

// Whether a face of the rings' arrangement is covered: the winding number of a point inside it.
class FaceCoverage {
public:
    // The context and the rings are kept by reference and must outlive this object.
    FaceCoverage(const GeosContext& geos, const std::vector<Ring>& rings, FillRule fillRule)
        : geos_(geos)
        , rings_(rings)
        , index_(geos, rings)
        , fillRule_(fillRule)
    {
    }

    // The covered faces among the polygons of the collection.
    std::vector<const GEOSGeometry*> Covered(const GEOSGeometry& faces) const
    {
        // The result points into the given collection, so that collection must outlive it.
        const GEOSContextHandle_t h = geos_.Handle();
        std::vector<const GEOSGeometry*> covered;
        const int count = GEOSGetNumGeometries_r(h, &faces);
        for (int i = 0; i < count; ++i) {
            const GEOSGeometry* face = GEOSGetGeometryN_r(h, &faces, i);
            // No ring edge runs through the inside of a face, so one inner point decides for the
            // whole face. A centroid would not do, since it can fall outside a concave face.
            const GeometryPtr inner = geos_.Own(GEOSPointOnSurface_r(h, face), "interior point");
            double x = 0;
            double y = 0;
            // GEOSisEmpty_r gives 1 for empty and 2 on an exception; in both cases the face is
            // skipped and so counts as not covered.
            if (GEOSisEmpty_r(h, inner.get()) != 0 || GEOSGeomGetX_r(h, inner.get(), &x) == 0
                || GEOSGeomGetY_r(h, inner.get(), &y) == 0) {
                continue;
            }
            int winding = 0;
            for (const std::size_t ring : index_.Around(*inner)) {
                winding += WindingNumber(rings_[ring], {x, y});
            }
            // Inside two nested rings of the same direction the sum is 2 or -2: non-zero covers
            // that face, even-odd leaves it open. With opposite directions the sum is 0 and both
            // rules leave it open.
            if (fillRule_ == FillRule::EvenOdd ? winding % 2 != 0 : winding != 0) {
                covered.push_back(face);
            }
        }
        return covered;
    }

private:
    const GeosContext& geos_;
    const std::vector<Ring>& rings_;
    RingIndex index_;
    FillRule fillRule_;
};

}

void AppendRing(Path& path, const Ring& coordinates, bool shell)
{
    std::vector<PointF> points = RingPoints(coordinates);
    if (points.empty()) {
        return;
    }
    Ring ring;
    ring.reserve(points.size());
    for (const PointF p : points) {
        ring.push_back(ToVec2(p));
    }
    // The direction is measured on the rounded points, since those are the ones stored. The ring
    // (0, 0), (1, 0), (1, 1) has area +0.5, so it stays as it is for a shell and is reversed for a
    // hole.
    if ((SignedArea(ring) > 0) != shell) {
        std::reverse(points.begin(), points.end());
    }
    path.MoveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.LineTo(points[i]);
    }
    path.Close();
}

namespace {

void AppendPolygons(const GeosContext& geos, Path& path, const GEOSGeometry& geometry)
{
    const GEOSContextHandle_t h = geos.Handle();
    switch (GEOSGeomTypeId_r(h, &geometry)) {
    case GEOS_POLYGON: {
        if (GEOSisEmpty_r(h, &geometry) == 1) {
            return;
        }
        // RingsOf puts the shell first, so the flag holds for the first ring and is cleared for
        // the holes.
        bool shell = true;
        for (const GEOSGeometry* ring : RingsOf(geos, geometry)) {
            AppendRing(path, CoordinatesOf(geos, *ring), shell);
            shell = false;
        }
        return;
    }
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION: {
        const int parts = GEOSGetNumGeometries_r(h, &geometry);
        for (int i = 0; i < parts; ++i) {
            // Collections can be nested, so each member goes through the same switch.
            AppendPolygons(geos, path, *GEOSGetGeometryN_r(h, &geometry, i));
        }
        return;
    }
    default:
        return;
    }
}

}

double SignedArea(const Ring& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // The shoelace sum: the modulo joins the last point to the first, so the ring needs no
        // repeated end. An empty ring skips the loop and has area 0.
        twice += Cross(ring[i], ring[(i + 1) % ring.size()]);
    }
    return twice / 2;
}

int WindingNumber(const Ring& ring, Vec2 point)
{
    int winding = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 a = ring[i];
        const Vec2 b = ring[(i + 1) % ring.size()];
        const double side = Cross(b - a, point - a);
        // Each edge includes its lower y and excludes its upper one, so a vertex level with the
        // point is not counted twice and horizontal edges never count. For the square (0, 0), (2,
        // 0), (2, 2), (0, 2) and the point (1, 1), the edge at x = 2 gives side = 2 and adds 1;
        // the edge at x = 0 also gives 2, which fails the test for a downward crossing, so the
        // result is 1.
        if (a.y <= point.y) {
            if (b.y > point.y && side > 0) {
                ++winding;
            }
        } else if (b.y <= point.y && side < 0) {
            --winding;
        }
    }
    return winding;
}

std::vector<Ring> FillRings(const Path& path)
{
    std::vector<Ring> rings;
    for (Contour& contour : Flatten(path)) {
        auto& points = contour.points;
        // Rings close by wrapping round, so a start point repeated at the end would only add an
        // edge of no length. Open contours are treated like closed ones.
        while (points.size() > 1 && points.back() == points.front()) {
            points.pop_back();
        }
        if (points.size() >= 3) {
            rings.push_back(std::move(points));
        }
    }
    return rings;
}

GeometryPtr Collection(const GeosContext& geos, int type, std::vector<GeometryPtr> parts)
{
    std::vector<GEOSGeometry*> raw;
    raw.reserve(parts.size());
    for (GeometryPtr& part : parts) {
        // The new collection takes over the members but not the array, so raw may go out of scope
        // afterwards.
        raw.push_back(part.release());
    }
    return geos.Own(GEOSGeom_createCollection_r(geos.Handle(), type, raw.data(), static_cast<unsigned int>(raw.size())),
        "collection");
}

GeometryPtr Polygon(const GeosContext& geos, const Ring& ring)
{
    CoordinatesPtr coordinates = Coordinates(geos, ring, true);
    // Ownership moves along the chain: the ring takes the coordinates, and the polygon then takes
    // the ring.
    GeometryPtr shell = geos.Own(GEOSGeom_createLinearRing_r(geos.Handle(), coordinates.release()), "ring");
    return geos.Own(GEOSGeom_createPolygon_r(geos.Handle(), shell.release(), nullptr, 0), "polygon");
}

GeometryPtr CoveredArea(const GeosContext& geos, const std::vector<Ring>& rings, FillRule fillRule)
{
    const GEOSContextHandle_t h = geos.Handle();
    auto empty = [&geos, h]() { return geos.Own(GEOSGeom_createEmptyPolygon_r(h), "polygon"); };
    if (rings.empty()) {
        return empty();
    }
    std::vector<GeometryPtr> lines;
    lines.reserve(rings.size());
    for (const Ring& ring : rings) {
        lines.push_back(geos.Own(GEOSGeom_createLineString_r(h, Coordinates(geos, ring, true).release()), "line"));
    }
    const GeometryPtr linework = Collection(geos, GEOS_MULTILINESTRING, std::move(lines));
    // The union of lines nodes them at every crossing and merges edges that run along each other.
    const GeometryPtr noded = geos.Own(GEOSUnaryUnion_r(h, linework.get()), "node");
    const FaceCoverage coverage(geos, rings, fillRule);
    const GeometryPtr faces = Faces(geos, *noded);
    // Two overlapping squares under the non-zero rule give three covered faces. Dropping the edges
    // between them leaves one outline, and the second polygonizing makes a single face of it.
    std::vector<GeometryPtr> outline = OutlineOf(geos, coverage.Covered(*faces));
    if (outline.empty()) {
        return empty();
    }
    // The outline's faces are wholly covered or wholly not, and covered ones share no edge:
    // together they are the area, without an overlay.
    const GeometryPtr outlineLines = Collection(geos, GEOS_MULTILINESTRING, std::move(outline));
    const GeometryPtr outlineFaces = Faces(geos, *outlineLines);
    std::vector<GeometryPtr> area;
    // The outline also encloses holes, which come back as faces of their own, so coverage is
    // tested a second time.
    for (const GEOSGeometry* face : coverage.Covered(*outlineFaces)) {
        // The face belongs to outlineFaces, which is freed on return, so the result needs its own
        // copy.
        area.push_back(geos.Own(GEOSGeom_clone_r(h, face), "face"));
    }
    return Collection(geos, GEOS_MULTIPOLYGON, std::move(area));
}

GeometryPtr CoveredArea(const GeosContext& geos, const Path& path)
{
    return CoveredArea(geos, FillRings(path), path.GetFillRule());
}

Path PathOfArea(const GeosContext& geos, const GEOSGeometry& area, FillRule fillRule)
{
    Path path(fillRule);
    AppendPolygons(geos, path, area);
    return path;
}

}
