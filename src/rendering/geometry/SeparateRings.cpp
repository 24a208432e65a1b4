#include "rendering/geometry/SeparateRings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace Orvane::Rendering::Geometry {
namespace {

// Below this share of the product of the two lengths, the side on which a point lies is left to
// the general way: double rounding cannot flip a sign above it.
constexpr double SideTolerance = 1e-9;

struct Segment {
    Vec2 a;
    Vec2 b;
    std::size_t ring = 0;
    std::size_t index = 0;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
};

enum class Side { Left, Right, Unsure };

Side SideOf(Vec2 from, Vec2 to, Vec2 point)
{
    const Vec2 along = to - from;
    const Vec2 toPoint = point - from;
    const double cross = Cross(along, toPoint);
    if (!(std::abs(cross) > SideTolerance * Length(along) * Length(toPoint))) {
        return Side::Unsure;
    }
    return cross > 0 ? Side::Left : Side::Right;
}

bool Adjacent(const Segment& s, const Segment& t, const std::vector<Ring>& rings)
{
    if (s.ring != t.ring) {
        return false;
    }
    const std::size_t size = rings[s.ring].size();
    return (s.index + 1) % size == t.index || (t.index + 1) % size == s.index;
}

// Whether the segments meet, when `along` runs exactly along a line of constant x or y and `other`
// ends on that very line without lying on it: the end is then their only possible common point.
// Decided by comparisons alone, so a vertex level with another segment's side (common in fonts)
// is not left to the general way. None for other cases.
std::optional<bool> MeetOnAxisLine(const Segment& along, const Segment& other)
{
    const auto endOn = [](double line, double end, double otherEnd) { return end == line && otherEnd != line; };
    if (along.a.y == along.b.y) {
        const double y = along.a.y;
        if (endOn(y, other.a.y, other.b.y)) {
            return other.a.x >= along.minX && other.a.x <= along.maxX;
        }
        if (endOn(y, other.b.y, other.a.y)) {
            return other.b.x >= along.minX && other.b.x <= along.maxX;
        }
    }
    if (along.a.x == along.b.x) {
        const double x = along.a.x;
        if (endOn(x, other.a.x, other.b.x)) {
            return other.a.y >= along.minY && other.a.y <= along.maxY;
        }
        if (endOn(x, other.b.x, other.a.x)) {
            return other.b.y >= along.minY && other.b.y <= along.maxY;
        }
    }
    return std::nullopt;
}

// False only when the two segments are sure to share no point.
bool MayMeet(const Segment& s, const Segment& t)
{
    if (s.maxX < t.minX || t.maxX < s.minX || s.maxY < t.minY || t.maxY < s.minY) {
        return false;
    }
    if (const std::optional<bool> meet = MeetOnAxisLine(s, t)) {
        return *meet;
    }
    if (const std::optional<bool> meet = MeetOnAxisLine(t, s)) {
        return *meet;
    }
    const Side ta = SideOf(s.a, s.b, t.a);
    const Side tb = SideOf(s.a, s.b, t.b);
    const Side sa = SideOf(t.a, t.b, s.a);
    const Side sb = SideOf(t.a, t.b, s.b);
    if (ta == Side::Unsure || tb == Side::Unsure || sa == Side::Unsure || sb == Side::Unsure) {
        return true;
    }
    return ta != tb && sa != sb;
}

// A segment that turns straight back along the one before it overlaps it.
bool RunsBack(const Ring& ring)
{
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 p = ring[i];
        const Vec2 q = ring[(i + 1) % ring.size()];
        const Vec2 r = ring[(i + 2) % ring.size()];
        if (SideOf(p, q, r) == Side::Unsure && Dot(q - p, r - q) <= 0) {
            return true;
        }
    }
    return false;
}

// True when no two segments that do not follow each other may meet.
bool ApartAndSimple(const std::vector<Ring>& rings)
{
    std::size_t total = 0;
    for (const Ring& ring : rings) {
        total += ring.size();
    }
    std::vector<Segment> segments;
    segments.reserve(total);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        if (RunsBack(rings[r])) {
            return false;
        }
        const Ring& ring = rings[r];
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Vec2 a = ring[i];
            const Vec2 b = ring[(i + 1) % ring.size()];
            segments.push_back({a, b, r, i, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                std::max(a.y, b.y)});
        }
    }
    std::sort(segments.begin(), segments.end(),
              [](const Segment& l, const Segment& r) { return l.minX < r.minX; });
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (std::size_t j = i + 1; j < segments.size() && segments[j].minX <= segments[i].maxX; ++j) {
            if (!Adjacent(segments[i], segments[j], rings) && MayMeet(segments[i], segments[j])) {
                return false;
            }
        }
    }
    return true;
}

struct Envelope {
    double minX = HUGE_VAL;
    double minY = HUGE_VAL;
    double maxX = -HUGE_VAL;
    double maxY = -HUGE_VAL;

    friend bool operator==(const Envelope&, const Envelope&) = default;
};

Envelope EnvelopeOf(const Ring& ring)
{
    Envelope envelope;
    for (const Vec2 p : ring) {
        envelope.minX = std::min(envelope.minX, p.x);
        envelope.minY = std::min(envelope.minY, p.y);
        envelope.maxX = std::max(envelope.maxX, p.x);
        envelope.maxY = std::max(envelope.maxY, p.y);
    }
    return envelope;
}

// The ring's least segment with both ends in (x, y) order, as the outline's edges are sorted.
struct LeastSegment {
    std::tuple<double, double, double, double> key;
    std::size_t index = 0;
    // The lesser end is the segment's first point in the ring's own order.
    bool forward = true;
};

LeastSegment LeastOf(const Ring& ring)
{
    LeastSegment least;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 p = ring[i];
        const Vec2 q = ring[(i + 1) % ring.size()];
        const bool forward = std::tie(p.x, p.y) < std::tie(q.x, q.y);
        const Vec2 a = forward ? p : q;
        const Vec2 b = forward ? q : p;
        const auto key = std::make_tuple(a.x, a.y, b.x, b.y);
        if (i == 0 || key < least.key) {
            least = {key, i, forward};
        }
    }
    return least;
}

// The ring as the polygonizer gives it: from the lesser end of its least segment along that segment
// when that turns the wanted way, else from the other end back along it.
Ring Polygonized(const Ring& ring, const LeastSegment& least, double area, bool positive, RingStart start)
{
    const std::size_t size = ring.size();
    const double alongLeast = least.forward ? area : -area;
    const bool fromLesserEnd = (alongLeast > 0) == positive;
    // Along the ring's own order from the segment's first point, or against it from its second.
    const bool ownOrder = fromLesserEnd == least.forward;
    std::size_t at = ownOrder ? least.index : (least.index + 1) % size;
    if (start == RingStart::Overlay) {
        // The overlay writes a ring's single edge from its second point on.
        at = ownOrder ? (at + 1) % size : (at + size - 1) % size;
    }
    Ring result;
    result.reserve(size);
    for (std::size_t k = 0; k < size; ++k) {
        result.push_back(ring[at]);
        at = ownOrder ? (at + 1) % size : (at + size - 1) % size;
    }
    return result;
}

bool Covers(int winding, FillRule fillRule)
{
    return fillRule == FillRule::EvenOdd ? winding % 2 != 0 : winding != 0;
}

}

std::optional<Path> SeparateRingsArea(const std::vector<Ring>& rings, FillRule fillRule, RingStart start)
{
    Path path(FillRule::EvenOdd);
    if (rings.empty()) {
        return path;
    }
    if (!ApartAndSimple(rings)) {
        return std::nullopt;
    }
    const std::size_t count = rings.size();
    std::vector<double> areas(count);
    std::vector<std::vector<bool>> encloses(count, std::vector<bool>(count, false));
    std::vector<int> windingOutside(count, 0);
    for (std::size_t r = 0; r < count; ++r) {
        areas[r] = SignedArea(rings[r]);
        const Envelope envelope = EnvelopeOf(rings[r]);
        const double extent = std::max(envelope.maxX - envelope.minX, envelope.maxY - envelope.minY);
        if (!(std::abs(areas[r]) > SideTolerance * extent * extent)) {
            return std::nullopt;
        }
        for (std::size_t c = 0; c < count; ++c) {
            if (c != r) {
                const int winding = WindingNumber(rings[c], rings[r].front());
                encloses[c][r] = winding != 0;
                windingOutside[r] += winding;
            }
        }
    }

    // The rings between a covered and an uncovered face, with their least segments.
    struct OutlineRing {
        std::size_t ring;
        bool shell;
        LeastSegment least;
    };
    std::vector<OutlineRing> outline;
    for (std::size_t r = 0; r < count; ++r) {
        const bool outside = Covers(windingOutside[r], fillRule);
        const bool inside = Covers(windingOutside[r] + (areas[r] > 0 ? 1 : -1), fillRule);
        if (inside != outside) {
            outline.push_back({r, inside, LeastOf(rings[r])});
        }
    }
    // The polygonizer tells shells of equal envelopes apart by their order; leave that to it.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        for (std::size_t j = i + 1; j < outline.size(); ++j) {
            if (EnvelopeOf(rings[outline[i].ring]) == EnvelopeOf(rings[outline[j].ring])) {
                return std::nullopt;
            }
        }
    }
    std::sort(outline.begin(), outline.end(),
              [](const OutlineRing& l, const OutlineRing& r) { return l.least.key < r.least.key; });

    // Each hole belongs to the innermost outline ring around it, which is a shell.
    const auto depth = [&](std::size_t r) { return std::count_if(encloses.begin(), encloses.end(),
                                                                 [r](const auto& row) { return row[r]; }); };
    std::vector<std::size_t> holder(outline.size(), outline.size());
    for (std::size_t h = 0; h < outline.size(); ++h) {
        if (outline[h].shell) {
            continue;
        }
        for (std::size_t s = 0; s < outline.size(); ++s) {
            if (encloses[outline[s].ring][outline[h].ring]
                && (holder[h] == outline.size() || depth(outline[s].ring) > depth(outline[holder[h]].ring))) {
                holder[h] = s;
            }
        }
        if (holder[h] == outline.size() || !outline[holder[h]].shell) {
            return std::nullopt;
        }
    }

    // Room for every point of the outline rings and a close for each.
    std::size_t points = 0;
    for (const OutlineRing& ring : outline) {
        points += rings[ring.ring].size();
    }
    path.Reserve(points + outline.size(), points);
    // GEOS turns shells negative and holes positive; AppendRing turns them for the page.
    for (std::size_t s = 0; s < outline.size(); ++s) {
        if (!outline[s].shell) {
            continue;
        }
        const std::size_t ring = outline[s].ring;
        AppendRing(path, Polygonized(rings[ring], outline[s].least, areas[ring], false, start), true);
        for (std::size_t h = 0; h < outline.size(); ++h) {
            if (holder[h] == s) {
                const std::size_t hole = outline[h].ring;
                AppendRing(path, Polygonized(rings[hole], outline[h].least, areas[hole], true, start), false);
            }
        }
    }
    return path;
}

}
