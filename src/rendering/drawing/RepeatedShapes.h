// Outlines and pictures that recur across the pages of one vector document, written into it once and
// placed wherever they recur.
#pragma once

#include "rendering/drawing/CairoHandles.h"
#include "rendering/geometry/Path.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/scene/model/ScenePath.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace Orvane::Rendering {

// A sheet of distinct labels draws the same glyph outlines hundreds of times a page, each as a path
// of dozens of points. Cairo's PDF surface writes a recording surface that is painted as a pattern
// once per document, as a form XObject, however often and on however many pages it is painted, and
// writes a picture once when every surface of it carries the same unique id.
//
// An outline is met again when its verbs, fill rule, colour and stroke width are the same and each
// of its points, taken from its first point, lies within Tolerance of the other's: the same outline
// placed elsewhere differs only by the rounding of its coordinates. A pattern is made at the second
// meeting, so that an outline drawn once costs the document nothing; outlines met once are
// remembered within a bound, the oldest forgotten first, and patterns stop at a bound of their own.
//
// One object per document, used by one thread; the patterns stay valid after the document's surface
// took them.
class RepeatedShapes {
public:
    // Fewer points are written in place: placing a pattern costs about as much as a few points.
    static constexpr std::size_t MinPoints = 8;
    // A 256th of a point, a sixtieth of a pixel at 300 dpi: well above the single-precision rounding
    // of coordinates on any page (2.4e-4 pt at 2,400 pt), well below anything that shows.
    static constexpr double Tolerance = 1.0 / 256;
    // Patterns kept, by the measure a scene's path is charged by (4 bytes a character of its data
    // plus 256); beyond it outlines are drawn in place.
    static constexpr std::int64_t MaxPatternBytes = std::int64_t(16) << 20;
    // Outlines met once, by the bytes kept of them.
    static constexpr std::int64_t MaxSightingBytes = std::int64_t(4) << 20;

    RepeatedShapes() = default;
    RepeatedShapes(const RepeatedShapes&) = delete;
    RepeatedShapes& operator=(const RepeatedShapes&) = delete;

    // Paints the outline of the path (filled, or stroked with its stroke width) in the colour, given
    // as 0xAARRGGBB, from the pattern of an outline met before, at this one's place. False, with
    // nothing drawn, when the caller is to draw it in place.
    bool Paint(cairo_t* canvas, const Tamsel::ScenePath& path, const Geometry::Path& outline, std::uint32_t argb);

    // Gives the surface of the asset's picture the asset's hash as its unique id, and has its
    // pattern end at the picture's edge: Cairo pads the picture of a padded pattern into a new copy
    // at every use, where the PDF reader's own smoothing shows the same pixels.
    static void SharePicture(cairo_surface_t* picture, cairo_pattern_t* pattern, const Tamsel::RasterAsset& asset);

    // What is held for the document: outlines met once by their bytes, patterns by their charge.
    std::int64_t HeldBytes() const noexcept { return sightingBytes_ + patternBytes_; }
    std::size_t Patterns() const noexcept { return patterns_.size(); }

private:
    struct Shape {
        std::uint64_t Hash = 0;
        std::uint32_t Argb = 0;
        float StrokeWidth = 0;
        // The outline moved so that its first point is the origin.
        Geometry::Path Relative;
        std::int64_t Bytes = 0;
        // None while the outline has been met once.
        Cairo::Pattern Pattern;
    };
    using Shapes = std::list<Shape>;

    static bool Same(const Shape& shape, const Geometry::Path& outline, std::uint32_t argb, float strokeWidth);
    bool MakePattern(Shapes::iterator sighting, const Tamsel::ScenePath& path);
    void Remember(std::uint64_t hash, const Geometry::Path& outline, std::uint32_t argb, float strokeWidth);
    void ForgetOldestSighting();

    // Oldest first.
    Shapes sightings_;
    Shapes patterns_;
    // Both lists by hash; splicing a sighting into the patterns keeps its iterator.
    std::unordered_multimap<std::uint64_t, Shapes::iterator> index_;
    std::int64_t sightingBytes_ = 0;
    std::int64_t patternBytes_ = 0;
};

}
