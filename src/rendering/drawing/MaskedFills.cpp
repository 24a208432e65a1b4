// Opaque fills drawn from kept coverage masks, with the pixels Cairo's own fill of each gives.
#include "rendering/drawing/MaskedFills.h"

#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/PathReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvane::Rendering {

namespace {

    // Pixels added around the outline's control points: Cairo's fill never reaches beyond them.
    constexpr std::int64_t Margin = 2;
    // 64 KiB: a glyph of 90 points at 203 dpi. Larger fills are rare and go to Cairo.
    constexpr std::int64_t MaxMaskPixels = 256 * 256;

    // Cairo's image compositor blends an opaque solid span of partial coverage `a` into the
    // destination with this arithmetic, channel by channel: x·a/255 rounded with 0x7f, then a
    // saturating add (pixman's OVER rounds with 0x80 and would differ in the last bit). Here the
    // four channels of a pixel sit in the 16-bit lanes of one word; no lane carries into the next
    // (255·255 + 0x7f + 0xfe < 2^16). Coverage 0 keeps the destination and 255 gives the source,
    // so the blend needs no branch.
    constexpr std::uint64_t Lanes = 0x00ff00ff00ff00ffULL;
    constexpr std::uint64_t LaneHalf = 0x007f007f007f007fULL;
    constexpr std::uint64_t LaneCarry = 0x0100010001000100ULL;

    std::uint64_t Spread(std::uint32_t pixel)
    {
        return (pixel & 0x00ff00ffULL) | (std::uint64_t(pixel & 0xff00ff00U) << 24);
    }

    std::uint32_t Gather(std::uint64_t lanes) { return std::uint32_t((lanes & 0x00ff00ffULL) | ((lanes >> 24) & 0xff00ff00ULL)); }

    std::uint64_t Scale(std::uint64_t lanes, std::uint64_t factor)
    {
        const std::uint64_t t = lanes * factor + LaneHalf;
        return ((t + ((t >> 8) & Lanes)) >> 8) & Lanes;
    }

    std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
    {
        std::uint64_t t = a + b;
        t |= LaneCarry - ((t >> 8) & Lanes);
        return t & Lanes;
    }

    void BlendPixels(const std::uint8_t* coverage, std::uint32_t* destination, std::int32_t count, std::uint64_t source)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint64_t a = coverage[i];
            destination[i] = Gather(SaturatingAdd(Scale(source, a), Scale(Spread(destination[i]), 255 - a)));
        }
    }

    bool IsWhole(double value) { return std::floor(value) == value && std::abs(value) < 1e9; }

}

MaskedFills::MaskedFills(cairo_t* canvas, CoverageMaskCache* cache)
    : canvas_(canvas)
    , cache_(cache)
    , clip_(std::make_shared<CoverageClip>())
    , target_(cache != nullptr ? TargetOf(canvas, *clip_) : std::nullopt)
{
}

std::optional<MaskedFills::Target> MaskedFills::TargetOf(cairo_t* canvas, CoverageClip& clip)
{
    cairo_surface_t* surface = cairo_get_target(canvas);
    if (cairo_status(canvas) != CAIRO_STATUS_SUCCESS || cairo_get_operator(canvas) != CAIRO_OPERATOR_OVER
        || cairo_get_group_target(canvas) != surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 0;
    double scaleY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || offsetX != 0 || offsetY != 0 || scaleX != 1
        || scaleY != 1 || data == nullptr) {
        return std::nullopt;
    }
    // The clip in device pixels: with an identity transform the rectangles come back as Cairo
    // keeps them. A clip that is not whole pixels is no rectangle list at all.
    cairo_rectangle_list_t* rectangles = nullptr;
    {
        const Cairo::SavedState state(canvas);
        cairo_identity_matrix(canvas);
        rectangles = cairo_copy_clip_rectangle_list(canvas);
    }
    std::optional<Target> target;
    if (rectangles->status == CAIRO_STATUS_SUCCESS && rectangles->num_rectangles == 1) {
        const cairo_rectangle_t& box = rectangles->rectangles[0];
        if (IsWhole(box.x) && IsWhole(box.y) && IsWhole(box.width) && IsWhole(box.height)) {
            clip.Left = std::llround(box.x);
            clip.Top = std::llround(box.y);
            clip.Right = std::llround(box.x + box.width);
            clip.Bottom = std::llround(box.y + box.height);
            const std::int32_t width = cairo_image_surface_get_width(surface);
            const std::int32_t height = cairo_image_surface_get_height(surface);
            const PixelBox reach{std::max<std::int64_t>(0, clip.Left), std::max<std::int64_t>(0, clip.Top),
                std::min<std::int64_t>(width, clip.Right), std::min<std::int64_t>(height, clip.Bottom)};
            target = Target{surface, data, cairo_image_surface_get_stride(surface), width, height, reach};
        }
    }
    cairo_rectangle_list_destroy(rectangles);
    return target;
}

void MaskedFills::AddClip(const Geometry::Path& clip)
{
    if (!target_) {
        return;
    }
    if (clip_->Outline) {
        target_.reset();
        return;
    }
    // Masks made so far had the clip without the outline.
    scratchContext_.reset();
    clip_ = std::make_shared<CoverageClip>(*clip_);
    clip_->Outline = std::make_shared<const Geometry::Path>(clip);
    cairo_get_matrix(canvas_, &clip_->Matrix);
    clip_->Tolerance = cairo_get_tolerance(canvas_);
}

bool MaskedFills::Fill(
    const std::shared_ptr<const Geometry::Path>& outline, std::uint32_t argb, cairo_antialias_t antialias)
{
    if (!target_ || argb >> 24 != 0xFF || antialias != CAIRO_ANTIALIAS_DEFAULT || outline->IsEmpty()
        || cairo_status(canvas_) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    CoverageMaskKey key{outline, {}, cairo_get_tolerance(canvas_), antialias, target_->Width, target_->Height, clip_};
    cairo_get_matrix(canvas_, &key.Matrix);
    const std::optional<PixelBox> box = MaskBox(*outline, key.Matrix);
    if (!box) {
        return false;
    }
    std::shared_ptr<const CoverageMask> mask = cache_->Find(key);
    if (!mask) {
        if (!cache_->SeenBefore(key)) {
            return false;
        }
        mask = MakeMask(key, *box);
        cache_->Insert(std::move(key), mask);
    }
    cairo_surface_flush(target_->Surface);
    // An opaque colour: the premultiplied pixel Cairo writes is the colour itself.
    Blend(*mask, argb);
    cairo_surface_mark_dirty_rectangle(target_->Surface, int(mask->Left), int(mask->Top), mask->Width, mask->Height);
    return true;
}

// The pixels the fill can touch, within the clip and the surface; none for a fill that cannot be
// seen, or too large to keep, which goes to Cairo.
std::optional<MaskedFills::PixelBox> MaskedFills::MaskBox(
    const Geometry::Path& outline, const cairo_matrix_t& matrix) const
{
    double left = HUGE_VAL;
    double top = HUGE_VAL;
    double right = -HUGE_VAL;
    double bottom = -HUGE_VAL;
    for (const Geometry::PointF& point : outline.Points()) {
        const double x = matrix.xx * point.x + matrix.xy * point.y + matrix.x0;
        const double y = matrix.yx * point.x + matrix.yy * point.y + matrix.y0;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    const PixelBox& reach = target_->Reach;
    // Also false for NaN; afterwards the numbers are within the surface's range.
    if (!(right + Margin > double(reach.Left) && left - Margin < double(reach.Right)
            && bottom + Margin > double(reach.Top) && top - Margin < double(reach.Bottom))) {
        return std::nullopt;
    }
    const PixelBox box{std::max(reach.Left, std::int64_t(std::floor(std::max(left, -1e9))) - Margin),
        std::max(reach.Top, std::int64_t(std::floor(std::max(top, -1e9))) - Margin),
        std::min(reach.Right, std::int64_t(std::ceil(std::min(right, 1e9))) + Margin),
        std::min(reach.Bottom, std::int64_t(std::ceil(std::min(bottom, 1e9))) + Margin)};
    if (box.Left >= box.Right || box.Top >= box.Bottom
        || (box.Right - box.Left) * (box.Bottom - box.Top) > MaxMaskPixels) {
        return std::nullopt;
    }
    return box;
}

// The clip of the canvas, step by step as the canvas got it, on the scratch surface.
cairo_t* MaskedFills::ScratchContext()
{
    if (scratchContext_) {
        return scratchContext_.get();
    }
    if (!scratchSurface_) {
        const std::int32_t stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, target_->Width);
        scratch_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(stride) * std::size_t(target_->Height));
        scratchSurface_ = Cairo::Own(cairo_image_surface_create_for_data(
            scratch_.get(), CAIRO_FORMAT_A8, target_->Width, target_->Height, stride));
    }
    scratchContext_ = Cairo::Own(cairo_create(scratchSurface_.get()));
    cairo_t* context = scratchContext_.get();
    const CoverageClip& clip = *clip_;
    cairo_rectangle(context, double(clip.Left), double(clip.Top), double(clip.Right - clip.Left),
        double(clip.Bottom - clip.Top));
    cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
    cairo_clip(context);
    if (clip.Outline) {
        cairo_set_matrix(context, &clip.Matrix);
        cairo_set_tolerance(context, clip.Tolerance);
        ReplayPath(context, *clip.Outline);
        cairo_set_antialias(context, CAIRO_ANTIALIAS_DEFAULT);
        cairo_clip(context);
    }
    cairo_set_source_rgba(context, 0, 0, 0, 1);
    return context;
}

std::shared_ptr<const CoverageMask> MaskedFills::MakeMask(const CoverageMaskKey& key, const PixelBox& box)
{
    cairo_t* context = ScratchContext();
    const std::int32_t stride = cairo_image_surface_get_stride(scratchSurface_.get());
    const auto width = std::size_t(box.Right - box.Left);
    for (std::int64_t row = box.Top; row < box.Bottom; ++row) {
        std::memset(scratch_.get() + std::size_t(row) * std::size_t(stride) + std::size_t(box.Left), 0, width);
    }
    cairo_surface_mark_dirty_rectangle(scratchSurface_.get(), int(box.Left), int(box.Top), int(width),
        int(box.Bottom - box.Top));
    // The canvas's fill: its transform, tolerance, anti-aliasing and path.
    cairo_set_matrix(context, &key.Matrix);
    cairo_set_tolerance(context, key.Tolerance);
    cairo_set_antialias(context, key.Antialias);
    ReplayPath(context, *key.Outline);
    cairo_fill(context);
    Cairo::Require(cairo_status(context));
    cairo_surface_flush(scratchSurface_.get());
    auto mask = std::make_shared<CoverageMask>();
    mask->Left = box.Left;
    mask->Top = box.Top;
    mask->Width = std::int32_t(width);
    mask->Height = std::int32_t(box.Bottom - box.Top);
    mask->Stride = mask->Width;
    mask->Coverage.resize(width * std::size_t(mask->Height));
    for (std::int32_t row = 0; row < mask->Height; ++row) {
        std::memcpy(mask->Coverage.data() + std::size_t(row) * width,
            scratch_.get() + std::size_t(box.Top + row) * std::size_t(stride) + std::size_t(box.Left), width);
    }
    return mask;
}

void MaskedFills::Blend(const CoverageMask& mask, std::uint32_t pixel) const
{
    const std::uint64_t spread = Spread(pixel);
    for (std::int32_t row = 0; row < mask.Height; ++row) {
        const std::uint8_t* coverage = mask.Coverage.data() + std::size_t(row) * std::size_t(mask.Stride);
        auto* destination = reinterpret_cast<std::uint32_t*>(
                                target_->Data + std::size_t(mask.Top + row) * std::size_t(target_->Stride))
            + mask.Left;
        std::int32_t column = 0;
        // Most of a mask is empty or fully covered: eight such pixels at a time.
        for (; column + 8 <= mask.Width; column += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, coverage + column, sizeof eight);
            if (eight == 0) {
                continue;
            }
            if (eight == ~std::uint64_t(0)) {
                std::fill_n(destination + column, 8, pixel);
                continue;
            }
            BlendPixels(coverage + column, destination + column, 8, spread);
        }
        BlendPixels(coverage + column, destination + column, mask.Width - column, spread);
    }
}

}
