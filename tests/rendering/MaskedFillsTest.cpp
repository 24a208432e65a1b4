// Fills blended from kept coverage masks against Cairo's own fills: the pixels must be the same,
// byte for byte, for real labels and for glyphs at any sub-pixel position, scale and turn.
#include "SceneConstructionLabels.h"
#include "SceneDrawingTestScenes.h"

#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/CoverageMaskCache.h"
#include "rendering/drawing/MaskedFills.h"
#include "rendering/session/CacheBudgets.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <thread>

namespace {

using namespace SceneDrawingTestScenes;
using Orvane::Rendering::CoverageMask;
using Orvane::Rendering::CoverageMaskCache;
using Orvane::Rendering::CoverageMaskKey;
using Orvane::Rendering::SceneDrawing;
namespace Cairo = Orvane::Rendering::Cairo;
namespace Geometry = Orvane::Rendering::Geometry;

// A store as large as a rendering session's.
constexpr std::size_t SessionMaskBytes = Orvane::Rendering::CacheBudgets::CoverageMasks;
// How many sightings the store remembers before it forgets them; a fill gets a mask only after it
// has been sighted, so a small number here would delay or prevent masks.
constexpr std::size_t SessionSightings = Orvane::Rendering::CacheBudgets::CoverageSightings;

// A canvas the way rasters are drawn: the pixels, what is behind the scene, the transform.
struct Canvas {
    cairo_format_t Format = CAIRO_FORMAT_ARGB32;
    std::int32_t Width = 480;
    std::int32_t Height = 340;
    // 0 for transparent, else opaque paper of that colour.
    std::uint32_t Paper = 0xFFFFFFFF;
    // Pixels per point for 203 dpi, about 2.82. Cairo's order is xx, yx, xy, yy, x0, y0, so the
    // last two numbers are the offset in pixels.
    cairo_matrix_t Matrix = {203.0 / 72, 0, 0, 203.0 / 72, 0, 0};
    // A clip of the caller's in device pixels, before the scene's own.
    std::optional<cairo_rectangle_t> Clip = std::nullopt;
    cairo_antialias_t ClipAntialias = CAIRO_ANTIALIAS_NONE;
};

// Draws the scene on a fresh surface and returns its raw bytes. With null masks the fills are
// plain Cairo ones, which serve as the reference for the others.
std::vector<std::uint8_t> Drawn(const Tamsel::Scene& scene, const Canvas& setup, CoverageMaskCache* masks)
{
    // Cairo demands its own row alignment, so the stride is asked for rather than computed from
    // the width.
    const int stride = cairo_format_stride_for_width(setup.Format, setup.Width);
    // The surface draws straight into this buffer, so the buffer is declared first and outlives
    // it. Zero bytes are the transparent start when no paper is painted.
    std::vector<std::uint8_t> pixels(std::size_t(stride) * std::size_t(setup.Height), 0);
    const Cairo::Surface surface = Cairo::Own(
        cairo_image_surface_create_for_data(pixels.data(), setup.Format, setup.Width, setup.Height, stride));
    const Cairo::Context canvas = Cairo::Own(cairo_create(surface.get()));
    if (setup.Paper != 0) {
        // The shift binds before the mask: for 0xFF8A2BE2, channel(16) is 0x8A / 255, about 0.54.
        // The top byte is not read, as the paper is always opaque.
        const auto channel = [&](int shift) { return double(setup.Paper >> shift & 0xFF) / 255; };
        cairo_set_source_rgb(canvas.get(), channel(16), channel(8), channel(0));
        cairo_paint(canvas.get());
    }
    // Set before the transform is applied, so that the rectangle is taken in device pixels.
    if (setup.Clip) {
        // Cairo takes the edge treatment of a clip from the antialias setting in force at
        // cairo_clip. It is put back afterwards so that it does not carry over to the scene's
        // fills.
        cairo_set_antialias(canvas.get(), setup.ClipAntialias);
        cairo_rectangle(canvas.get(), setup.Clip->x, setup.Clip->y, setup.Clip->width, setup.Clip->height);
        cairo_clip(canvas.get());
        cairo_set_antialias(canvas.get(), CAIRO_ANTIALIAS_DEFAULT);
    }
    cairo_transform(canvas.get(), &setup.Matrix);
    SceneDrawing::Draw(canvas.get(), scene, true, masks);
    // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface.get());
    return pixels;
}

// Counts bytes, not pixels, that differ. Both buffers must have the same size, as they do when
// drawn with the same setup.
std::size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differing += a[i] != b[i] ? 1 : 0;
    }
    return differing;
}

// Drawn with masks three times (first seen, made, then reused) and plainly: all alike. True when
// masks were kept, that is when the mask way was taken at all.
bool ExpectSamePixels(const Tamsel::Scene& scene, const Canvas& setup)
{
    // A new store for each call, so that the three draws below go through sighting, making and
    // reusing in that order.
    CoverageMaskCache masks(SessionMaskBytes, SessionSightings);
    const auto plain = Drawn(scene, setup, nullptr);
    const auto seen = Drawn(scene, setup, &masks);
    const auto made = Drawn(scene, setup, &masks);
    // Read after the second draw, because the first one only records sightings and keeps no masks.
    const bool masked = masks.Entries() != 0;
    const auto reused = Drawn(scene, setup, &masks);
    EXPECT_EQ(Differing(seen, plain), 0u) << "fills seen for the first time";
    EXPECT_EQ(Differing(made, plain), 0u) << "masks made in this draw";
    EXPECT_EQ(Differing(reused, plain), 0u) << "masks kept from the draw before";
    return masked;
}

// Lays out the label document and hands over the scene alone. A skipped barcode fails the test,
// since the comparison would then run on an incomplete label.
std::unique_ptr<Tamsel::Scene> BuiltScene(const Orvane::Core::Json& document, Tamsel::TextShaper& shaper)
{
    auto result = Orvane::Rendering::SceneConstruction::Build(document, shaper.Session(),
        Tamsel::TextShaper::CreateBudget, Tamsel::TextShaper::CreateBudget, ConstructionTests::LayoutMetrics);
    EXPECT_TRUE(result.SkippedBarcodes.empty());
    return std::move(result.Scene);
}

TEST(MaskedFills, LabelsGiveThePixelsOfCairoFills)
{
    ConstructionTests::InstallShippedPolicy();
    Tamsel::TextShaper shaper;
    const double s = 203.0 / 72;
    struct Case {
        const char* name;
        Orvane::Core::Json document;
        Canvas canvas;
    };
    // The offsets of the turned cases bring the label back onto the surface. A quarter turn maps x
    // to -s·y + 330, so the top edge of the label lands at pixel column 330 of 340.
    const Case cases[] = {
        {"product, 203 dpi", ConstructionTests::Labels::Product(), {}},
        {"product, 300 dpi, RGB24",
            ConstructionTests::Labels::Product(),
            {.Format = CAIRO_FORMAT_RGB24, .Width = 700, .Height = 480, .Matrix = {300.0 / 72, 0, 0, 300.0 / 72, 0, 0}}},
        {"product, transparent", ConstructionTests::Labels::Product(), {.Paper = 0, .Matrix = {s, 0, 0, s, 0.31, 0.07}}},
        {"product, quarter turn", ConstructionTests::Labels::Product(),
            {.Width = 340, .Height = 480, .Matrix = {0, s, -s, 0, 330, 0}}},
        {"product, half turn at an offset", ConstructionTests::Labels::Product(),
            {.Matrix = {-s, 0, 0, -s, 470.37, 330.61}}},
        {"product, coloured paper", ConstructionTests::Labels::Product(),
            {.Paper = 0xFF8A2BE2, .Matrix = {s, 0, 0, s, 0.77, 0.5}}},
        {"shipping, 203 dpi", ConstructionTests::Labels::Shipping(), {.Width = 820, .Height = 1210}},
        {"chinese, 150 dpi", ConstructionTests::Labels::Chinese(),
            {.Width = 700, .Height = 700, .Matrix = {150.0 / 72, 0, 0, 150.0 / 72, 0.25, 0.5}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto scene = BuiltScene(row.document, shaper);
        // The result is checked too: without it, a draw that never used masks would match
        // trivially.
        EXPECT_TRUE(ExpectSamePixels(*scene, row.canvas));
    }
}

// The glyph outlines of the product label, in points.
std::vector<Geometry::Path> LabelGlyphs()
{
    ConstructionTests::InstallShippedPolicy();
    Tamsel::TextShaper shaper;
    const auto scene = BuiltScene(ConstructionTests::Labels::Product(), shaper);
    std::vector<Geometry::Path> glyphs;
    for (const Tamsel::ScenePath& path : *scene->Paths()) {
        if (path.Kind == "glyph") {
            // The outlines are stored by value, so they stay valid after the scene and the shaper
            // are gone.
            glyphs.push_back(*path.Outline());
        }
    }
    return glyphs;
}

// Rebuilds the outline verb by verb with each point shifted, keeping the fill rule. The shift
// changes the coordinates themselves, so a moved glyph is a different outline and not the same one
// under another matrix.
Geometry::Path Moved(const Geometry::Path& outline, float dx, float dy)
{
    Geometry::Path moved(outline.GetFillRule());
    const auto& points = outline.Points();
    std::size_t next = 0;
    // Captures next by reference, so index 0 is the first point of the verb being handled.
    const auto at = [&](std::size_t i) { return Geometry::PointF{points[next + i].x + dx, points[next + i].y + dy}; };
    for (const Geometry::PathVerb verb : outline.Verbs()) {
        switch (verb) {
        case Geometry::PathVerb::Move: moved.MoveTo(at(0)); break;
        case Geometry::PathVerb::Line: moved.LineTo(at(0)); break;
        case Geometry::PathVerb::Quad: moved.QuadTo(at(0), at(1)); break;
        case Geometry::PathVerb::Cubic: moved.CubicTo(at(0), at(1), at(2)); break;
        case Geometry::PathVerb::Close: moved.Close(); break;
        }
        // Steps past the points this verb used: one for a move or line, two for a quad, three for
        // a cubic.
        next += Geometry::PointsOf(verb);
    }
    return moved;
}

// Runs of real glyphs strewn over a scene at sub-pixel positions, some across the scene's edges
// and the paper's rounded corners, under random scales, quarter turns, mirrors and slants.
TEST(MaskedFills, GlyphsAnywhereUnderAnyTransformGiveThePixelsOfCairoFills)
{
    const std::vector<Geometry::Path> glyphs = LabelGlyphs();
    // Also makes the fixed index glyphs[3] below valid.
    ASSERT_GT(glyphs.size(), 20u);
    // A fixed seed, so that a failing round can be run again with the same numbers.
    std::mt19937 random(20261216);
    const auto uniform = [&random](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    constexpr float WidthPt = 160;
    constexpr float HeightPt = 110;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SceneParts parts{.WidthPt = WidthPt, .HeightPt = HeightPt, .Order = {"text"}};
        if (round % 3 != 2) {
            parts.PaperSvg = Geometry::WriteSvgPathData(
                Geometry::RoundedRectanglePath({0, 0, WidthPt, HeightPt}, float(uniform(0, 12)), float(uniform(0, 12))));
        }
        for (int run = 0; run < 12; ++run) {
            // The glyphs' own places lie within about 160 × 40 points.
            const float dx = float(uniform(-30, 40));
            const float dy = float(uniform(-15, 100));
            // Starts at one of the first eight glyphs and skips up to three between picks, so each
            // run is a different selection.
            for (std::size_t i = random() % 8; i < glyphs.size(); i += 1 + random() % 4) {
                Tamsel::ScenePath path
                    = Fill("text", Geometry::WriteSvgPathData(Moved(glyphs[i], dx, dy)), run % 5 == 4 ? "#ff2a6b9c" : "#ff000000");
                path.Kind = "glyph";
                parts.Paths.push_back(std::move(path));
            }
        }
        // One translucent glyph run, which is left to Cairo.
        parts.Paths.push_back(Fill("text", Geometry::WriteSvgPathData(Moved(glyphs[3], 50, 50)), "#80000000"));
        const auto scene = MakeScene(parts);

        const double scale = uniform(0.4, 6);
        // Every fourth round slants by up to 0.4 radians, about 23 degrees. The others take
        // quarter turns, where the computed cosine of π/2 is about 6e-17 and not 0; masks are
        // still expected there.
        const double turn = round % 4 == 3 ? uniform(-0.4, 0.4) : (random() % 4) * std::numbers::pi / 2;
        const double mirror = random() % 5 == 0 ? -1 : 1;
        Canvas canvas{.Format = round % 2 == 0 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
            .Paper = round % 4 == 1 ? 0u : 0xFFFFFFFFu};
        // The mirror factor sits in both x terms, so it negates device x after the turn.
        canvas.Matrix = {scale * mirror * std::cos(turn), scale * std::sin(turn), -scale * mirror * std::sin(turn),
            scale * std::cos(turn), 0, 0};
        double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        // All four corners are needed, since after a turn or mirror any of them can be the
        // leftmost or topmost. The offset is still zero here, so the bounds show how far the scene
        // must be shifted.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {WidthPt, 0.0}, {0.0, HeightPt}, {WidthPt, HeightPt}}) {
            double deviceX = x;
            double deviceY = y;
            cairo_matrix_transform_point(&canvas.Matrix, &deviceX, &deviceY);
            left = std::min(left, deviceX), top = std::min(top, deviceY);
            right = std::max(right, deviceX), bottom = std::max(bottom, deviceY);
        }
        // The scene's corner a few pixels off the surface or inside it, at a sub-pixel offset.
        canvas.Matrix.x0 = -left + uniform(-6, 6);
        // Taking away the top edge puts the scene at zero, and the random part then moves it up to
        // six pixels either way.
        canvas.Matrix.y0 = -top + uniform(-6, 6);
        // Four spare pixels are fewer than the largest offset, so the far edge can be cut as well:
        // 100.2 pixels at offset 5.5 end at 105.7 on a surface 105 wide.
        canvas.Width = std::int32_t(std::ceil(right - left)) + 4;
        canvas.Height = std::int32_t(std::ceil(bottom - top)) + 4;
        // A slanted scene rectangle clips along a path, which leaves every fill to Cairo.
        EXPECT_EQ(ExpectSamePixels(*scene, canvas), round % 4 != 3);
    }
}

// Clips of the caller's own: pixel-aligned ones leave masks in use, others leave every fill to Cairo.
TEST(MaskedFills, CallersClipsGiveThePixelsOfCairoFills)
{
    const std::vector<Geometry::Path> glyphs = LabelGlyphs();
    SceneParts parts{.WidthPt = 170, .HeightPt = 60, .Order = {"text"}};
    for (const Geometry::Path& glyph : glyphs) {
        parts.Paths.push_back(Fill("text", Geometry::WriteSvgPathData(Moved(glyph, 0.37f, 3.1f))));
    }
    const auto scene = MakeScene(parts);
    struct Case {
        const char* name;
        cairo_rectangle_t clip;
        cairo_antialias_t antialias;
        bool masked;
    };
    const Case cases[] = {
        {"whole pixels", {40, 10, 300, 60}, CAIRO_ANTIALIAS_NONE, true},
        {"whole pixels through glyphs", {101, 23, 157, 31}, CAIRO_ANTIALIAS_NONE, true},
        {"part pixels, anti-aliased", {40.5, 10.25, 300, 60}, CAIRO_ANTIALIAS_DEFAULT, false},
    };
    const double s = 203.0 / 72;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets its own sub-pixel offset, such as 0.13 + 40 / 1000 = 0.17 for the first.
        // The clip does not move with it, being in device pixels.
        const Canvas canvas{.Matrix = {s, 0, 0, s, 0.13 + row.clip.x / 1000, 0.41}, .Clip = row.clip,
            .ClipAntialias = row.antialias};
        EXPECT_EQ(ExpectSamePixels(*scene, canvas), row.masked);
    }
}

TEST(MaskedFills, ThreadsSharingTheStoreDrawTheSamePixels)
{
    ConstructionTests::InstallShippedPolicy();
    Tamsel::TextShaper shaper;
    const auto scene = BuiltScene(ConstructionTests::Labels::Product(), shaper);
    const double s = 203.0 / 72;
    // The default canvas has the same scale and no offset, so this is the reference for the even
    // threads.
    const auto plain = Drawn(*scene, {}, nullptr);
    CoverageMaskCache masks(SessionMaskBytes, SessionSightings);
    // Sized before any thread starts, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<std::vector<std::uint8_t>> drawn(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Half the threads at a new offset, so that they make masks while the others read them.
        const Canvas canvas{.Matrix = {s, 0, 0, s, i % 2 == 0 ? 0.0 : 0.625, 0}};
        // The canvas and index are copied because they end with each loop pass; what is captured
        // by reference lives until after the joins.
        threads.emplace_back([&, canvas, i] {
            // Repeated so that one thread can pass from sighting to making to reusing; only the
            // pixels of the last draw are kept.
            for (int repeat = 0; repeat < 3; ++repeat) {
                drawn[i] = Drawn(*scene, canvas, &masks);
            }
        });
    }
    // The results may be read only after every thread has finished writing them.
    for (std::thread& thread : threads) {
        thread.join();
    }
    const auto shiftedPlain = Drawn(*scene, {.Matrix = {s, 0, 0, s, 0.625, 0}}, nullptr);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(Differing(drawn[i], i % 2 == 0 ? plain : shiftedPlain), 0u) << i;
    }
}

// Builds a new outline object on each call, so two keys for the same x are equal in numbers but
// not in address. A different x gives a different key.
CoverageMaskKey KeyAt(float x)
{
    Geometry::Path outline;
    outline.MoveTo({x, 0});
    outline.LineTo({x + 4, 0});
    outline.LineTo({x, 3});
    outline.Close();
    // One clip object shared by all keys, so that keys from this helper differ in their outline
    // alone.
    static const auto clip = std::make_shared<const Orvane::Rendering::CoverageClip>();
    return {std::make_shared<const Geometry::Path>(std::move(outline)), {1, 0, 0, 1, 0, 0}, 0.1,
        CAIRO_ANTIALIAS_DEFAULT, 100, 100, clip};
}

// A mask of zero coverage; only its size matters to the store's accounting.
std::shared_ptr<const CoverageMask> MaskOf(std::size_t bytes)
{
    auto mask = std::make_shared<CoverageMask>();
    mask->Coverage.resize(bytes);
    return mask;
}

TEST(CoverageMaskCache, FindsByValueAndDropsTheLeastRecentlyUsedBeyondItsBytes)
{
    // Each entry costs its 1000 coverage bytes, its outline of 4 points and verbs, and 256 more.
    CoverageMaskCache masks(4200, 100);
    for (int i = 0; i < 3; ++i) {
        masks.Insert(KeyAt(float(i)), MaskOf(1000));
    }
    // Equal numbers in another outline object find the mask; another transform does not.
    ASSERT_NE(masks.Find(KeyAt(0)), nullptr);
    // The same outline with only the offset changed, half a pixel to the right, must count as
    // another fill.
    CoverageMaskKey shifted = KeyAt(0);
    shifted.Matrix.x0 = 0.5;
    EXPECT_EQ(masks.Find(shifted), nullptr);
    // Three entries fit in 4200 bytes, but a fourth brings the cost above 5000, so one must go.
    // The lookup of key 0 above made it recent, which leaves key 1 as the oldest.
    masks.Insert(KeyAt(3), MaskOf(1000));
    EXPECT_EQ(masks.Entries(), 3u);
    EXPECT_LE(masks.Bytes(), 4200u);
    EXPECT_NE(masks.Find(KeyAt(0)), nullptr) << "used last, so kept";
    EXPECT_EQ(masks.Find(KeyAt(1)), nullptr) << "used least recently, so dropped";
    masks.Insert(KeyAt(9), MaskOf(5000));
    EXPECT_EQ(masks.Find(KeyAt(9)), nullptr) << "larger than the whole store";
    // The oversized mask was turned away without pushing out the entries already there.
    EXPECT_NE(masks.Find(KeyAt(3)), nullptr);
}

TEST(CoverageMaskCache, AFillIsSeenBeforeOnlyFromItsSecondSighting)
{
    CoverageMaskCache masks(std::size_t(1) << 20, 8);
    // Asking also records the sighting, so the same question gives a different answer the second
    // time.
    EXPECT_FALSE(masks.SeenBefore(KeyAt(0)));
    EXPECT_TRUE(masks.SeenBefore(KeyAt(0))) << "equal numbers in another outline object";
    EXPECT_FALSE(masks.SeenBefore(KeyAt(1)));
    // Past eight sightings all are forgotten at once.
    for (int i = 2; i < 9; ++i) {
        // Keys 0 and 1 are already recorded, so these seven bring the count to nine, one past the
        // limit of eight.
        masks.SeenBefore(KeyAt(float(i)));
    }
    EXPECT_FALSE(masks.SeenBefore(KeyAt(0)));
}

}
