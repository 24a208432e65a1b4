// Outlines and pictures that recur across the pages of one vector document, written into it once and
// placed wherever they recur.
#include "rendering/drawing/RepeatedShapes.h"

#include "rendering/drawing/ElementDrawing.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathBounds.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

namespace Orvane::Rendering {

namespace {

    // FNV-1a over whole values.
    constexpr std::uint64_t HashStart = 0xcbf29ce484222325ULL;

    std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) { return (hash ^ value) * 0x100000001b3ULL; }

    // What can be compared exactly: the points are compared within the tolerance.
    std::uint64_t HashOf(const Geometry::Path& outline, std::uint32_t argb, float strokeWidth)
    {
        std::uint64_t hash = Mix(HashStart, argb);
        hash = Mix(hash, std::bit_cast<std::uint32_t>(strokeWidth));
        hash = Mix(hash, outline.GetFillRule() == Geometry::FillRule::EvenOdd ? 1 : 0);
        // The point count is mixed in, but no coordinate is: outlines with equal verbs and
        // different points share a hash, and Same tells them apart.
        hash = Mix(hash, outline.PointCount());
        for (const Geometry::PathVerb verb : outline.Verbs()) {
            hash = Mix(hash, std::uint64_t(verb));
        }
        return hash;
    }

    // Room around the outline that its ink may take: a miter join reaches out half the stroke width
    // times the miter limit (4); one point more keeps anti-aliased edges whole.
    double InkMargin(float strokeWidth) { return 1 + (strokeWidth > 0 ? 2.0 * strokeWidth : 0.0); }

}

// The full check behind the hash, which unlike outlines can share. The cheap exact fields and the
// verbs are compared before the loop, which indexes both point lists with one counter.
bool RepeatedShapes::Same(const Shape& shape, const Geometry::Path& outline, std::uint32_t argb, float strokeWidth)
{
    if (shape.Argb != argb || shape.StrokeWidth != strokeWidth
        || shape.Relative.GetFillRule() != outline.GetFillRule() || shape.Relative.Verbs() != outline.Verbs()) {
        return false;
    }
    const std::vector<Geometry::PointF>& relative = shape.Relative.Points();
    const std::vector<Geometry::PointF>& points = outline.Points();
    // Widened to double, so the subtraction adds no single-precision rounding of its own. With the
    // anchor at 90, a point at 100.003 lies 10.003 away and matches a remembered 10 (0.003 is
    // under 1/256, about 0.0039); one at 100.005 does not.
    const double anchorX = points.front().x;
    const double anchorY = points.front().y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (std::abs(double(points[i].x) - anchorX - double(relative[i].x)) > Tolerance
            || std::abs(double(points[i].y) - anchorY - double(relative[i].y)) > Tolerance) {
            return false;
        }
    }
    return true;
}

// The first meeting ends in Remember and false, the second makes the pattern and paints it, later
// ones only paint. When MakePattern refuses, the outline stays a sighting and is tried again at
// its next meeting.
bool RepeatedShapes::Paint(
    cairo_t* canvas, const Tamsel::ScenePath& path, const Geometry::Path& outline, std::uint32_t argb)
{
    // Both tests protect later steps. The minimum guarantees the first point that serves as
    // anchor, and a NaN coordinate would pass Same, because NaN > Tolerance is false.
    if (outline.PointCount() < MinPoints || !outline.IsFinite()) {
        return false;
    }
    const std::uint64_t hash = HashOf(outline, argb, path.StrokeWidth);
    const auto [first, last] = index_.equal_range(hash);
    auto entry = first;
    while (entry != last && !Same(*entry->second, outline, argb, path.StrokeWidth)) {
        ++entry;
    }
    if (entry == last) {
        Remember(hash, outline, argb, path.StrokeWidth);
        return false;
    }
    const Shapes::iterator shape = entry->second;
    if (!shape->Pattern && !MakePattern(shape, path)) {
        return false;
    }
    // The anchor comes from this outline, not the remembered one, so the picture lands at the new
    // place.
    const Geometry::PointF anchor = outline.Points().front();
    const Cairo::SavedState state(canvas);
    // The translation has to come before cairo_set_source, which fixes the pattern to the user
    // space in force at that moment.
    cairo_translate(canvas, anchor.x, anchor.y);
    cairo_set_source(canvas, shape->Pattern.get());
    // Painting fills the whole clip, but the pattern is empty beyond the recording's extents, so
    // only the ink shows.
    cairo_paint(canvas);
    return true;
}

bool RepeatedShapes::MakePattern(Shapes::iterator sighting, const Tamsel::ScenePath& path)
{
    const std::int64_t charge = path.HeldBytes();
    // Tested before anything changes, so a refusal leaves the sighting in its list and in the
    // index.
    if (patternBytes_ + charge > MaxPatternBytes) {
        return false;
    }
    const Geometry::RectF bounds = Geometry::TightBounds(sighting->Relative);
    const double margin = InkMargin(sighting->StrokeWidth);
    // Rounded outwards to whole points, then widened by the margin. For a stroke of 0.5 the margin
    // is 2: bounds from 0.3 to 5.2 give a left edge of -2 and a width of 6 + 2 + 2 = 10.
    const double left = std::floor(bounds.left) - margin;
    const double top = std::floor(bounds.top) - margin;
    const cairo_rectangle_t extents{
        left, top, std::ceil(bounds.right) + margin - left, std::ceil(bounds.bottom) + margin - top};
    const Cairo::Surface recording = Cairo::Own(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    {
        const Cairo::Context context = Cairo::Own(cairo_create(recording.get()));
        ElementDrawing::Ink(context.get(), sighting->Relative, sighting->Argb, sighting->StrokeWidth);
        // Checked before the sighting is moved or charged, so the lists and totals change only for
        // a sound recording.
        Cairo::Require(cairo_status(context.get()));
    }
    // The pattern holds its own reference to the recording, which therefore outlives the local
    // handle.
    sighting->Pattern = Cairo::Own(cairo_pattern_create_for_surface(recording.get()));
    patterns_.splice(patterns_.end(), sightings_, sighting);
    // The old charge is taken off before Bytes is overwritten: each total stays the sum of Bytes
    // over its list.
    sightingBytes_ -= sighting->Bytes;
    sighting->Bytes = charge;
    patternBytes_ += charge;
    return true;
}

void RepeatedShapes::Remember(std::uint64_t hash, const Geometry::Path& outline, std::uint32_t argb, float strokeWidth)
{
    const std::int64_t bytes = std::int64_t(sizeof(Shape) + outline.PointCount() * sizeof(Geometry::PointF)
        + outline.Verbs().size() * sizeof(Geometry::PathVerb));
    // Without this test an oversized outline would empty the list and still not fit, and the loop
    // below would go on to an empty list.
    if (bytes > MaxSightingBytes) {
        return;
    }
    while (sightingBytes_ + bytes > MaxSightingBytes) {
        ForgetOldestSighting();
    }
    const Geometry::PointF anchor = outline.Points().front();
    sightings_.push_back(Shape{.Hash = hash,
        .Argb = argb,
        .StrokeWidth = strokeWidth,
        .Relative = Geometry::Transform(outline, Geometry::Matrix3::Translate(-anchor.x, -anchor.y)),
        .Bytes = bytes,
        .Pattern = nullptr});
    index_.emplace(hash, std::prev(sightings_.end()));
    sightingBytes_ += bytes;
}

// Needs at least one sighting. Patterns are out of its reach, as they have left this list.
void RepeatedShapes::ForgetOldestSighting()
{
    const Shapes::iterator oldest = sightings_.begin();
    const auto [first, last] = index_.equal_range(oldest->Hash);
    for (auto entry = first; entry != last; ++entry) {
        // Entries of the same hash may belong to other sightings or to patterns, so the one to
        // erase is found by its iterator, not by its key.
        if (entry->second == oldest) {
            index_.erase(entry);
            break;
        }
    }
    sightingBytes_ -= oldest->Bytes;
    // Last, because the index search and the byte count above still read the node.
    sightings_.erase(oldest);
}

void RepeatedShapes::SharePicture(cairo_surface_t* picture, cairo_pattern_t* pattern, const Tamsel::RasterAsset& asset)
{
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    // The document keeps the id after the asset is gone: Cairo gets a copy of its own.
    const std::string& hash = asset.Hash();
    // Allocated with malloc because std::free is the destroy function handed to Cairo, which owns
    // the block once the call succeeds.
    auto* id = static_cast<unsigned char*>(std::malloc(hash.size()));
    if (id == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(id, hash.data(), hash.size());
    const cairo_status_t status
        = cairo_surface_set_mime_data(picture, CAIRO_MIME_TYPE_UNIQUE_ID, id, hash.size(), std::free, id);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::free(id);
    }
    Cairo::Require(status);
}

}
