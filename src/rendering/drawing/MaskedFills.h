// Opaque fills drawn from kept coverage masks, with the pixels Cairo's own fill of each gives.
#pragma once

#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/CoverageMaskCache.h"
#include "rendering/geometry/Path.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orvane::Rendering {

// A label's glyphs are dozens of small fills, and each Cairo fill has a fixed cost well above that of
// blending its few hundred pixels. Cairo's fill of an opaque colour with OVER on an ARGB32 or RGB24
// image surface blends each pixel towards the colour by a coverage that depends only on the
// outline, the transform, the tolerance, the anti-aliasing, the clip and the surface's size. A
// mask is made by that very fill, with the same clip, on an A8 surface of the same size (where
// Cairo stores the coverage itself), kept, and blended into later canvases with the arithmetic of
// Cairo's own blend.
//
// Used only where that holds: such a surface without device offset or scale drawn directly, a clip
// of one pixel-aligned rectangle, optionally narrowed by one outline clip (the paper's), an opaque
// colour and the default anti-aliasing. Anything else is left to Cairo.
class MaskedFills {
public:
    // Without a cache, or on a canvas that does not qualify, Fill never draws.
    MaskedFills(cairo_t* canvas, CoverageMaskCache* cache);

    MaskedFills(const MaskedFills&) = delete;
    MaskedFills& operator=(const MaskedFills&) = delete;

    // Takes into account that the canvas has just been clipped to the outline, anti-aliased, in its
    // current user space and tolerance. A second outline turns the masks off.
    void AddClip(const Geometry::Path& clip);

    // Fills the outline (with its fill rule) in the colour, given as 0xAARRGGBB, under the canvas's
    // transform and tolerance; false, with nothing drawn, where the mask would not give Cairo's pixels.
    bool Fill(const std::shared_ptr<const Geometry::Path>& outline, std::uint32_t argb, cairo_antialias_t antialias);

private:
    struct PixelBox {
        std::int64_t Left;
        std::int64_t Top;
        std::int64_t Right;
        std::int64_t Bottom;
    };
    struct Target {
        cairo_surface_t* Surface;
        std::uint8_t* Data;
        std::int32_t Stride;
        std::int32_t Width;
        std::int32_t Height;
        // The clip within the surface: where fills can land.
        PixelBox Reach;
    };

    static std::optional<Target> TargetOf(cairo_t* canvas, CoverageClip& clip);
    std::optional<PixelBox> MaskBox(const Geometry::Path& outline, const cairo_matrix_t& matrix) const;
    std::shared_ptr<const CoverageMask> MakeMask(const CoverageMaskKey& key, const PixelBox& box);
    cairo_t* ScratchContext();
    void Blend(const CoverageMask& mask, std::uint32_t pixel) const;

    cairo_t* canvas_;
    CoverageMaskCache* cache_;
    std::shared_ptr<CoverageClip> clip_;
    std::optional<Target> target_;
    // An A8 surface of the canvas's size with the canvas's clip, made at the first mask; only the
    // pixels of the mask in hand are ever cleared and drawn.
    std::unique_ptr<std::uint8_t[]> scratch_;
    Cairo::Surface scratchSurface_;
    Cairo::Context scratchContext_;
};

}
