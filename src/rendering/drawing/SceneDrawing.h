// Draws an immutable scene on a Cairo canvas in points, turns it into PNG previews, and owns the size rules of rasters.
#pragma once

#include "core/measures/Units.h"
#include "rendering/drawing/CoverageMaskCache.h"
#include "rendering/scene/model/Scene.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// Keeps no state: the coverage masks a draw reuses are the caller's (a rendering session's); every
// call makes and destroys its own Cairo objects and may run on any thread. The scene must stay
// alive, with its pictures retained, for the whole call.
class SceneDrawing {
public:
    SceneDrawing() = delete;

    // 72 / 25.4.
    static constexpr double PointsPerMillimetre = Core::PointsPerMM;
    // 210 × 297 mm.
    static constexpr double A4WidthPt = 595.2755905511812;
    static constexpr double A4HeightPt = 841.8897637795277;
    // 10 mm: where a label sits on an A4 page, from the left and from the top.
    static constexpr double A4LabelOffsetPt = 28.34645669291339;
    static constexpr double MaxDpi = 2400;
    static constexpr std::int64_t MaxPixels = 36'000'000;
    // 4 bytes a pixel.
    static constexpr std::int64_t MaxBytes = 144'000'000;

    struct PixelSize {
        std::int32_t Width = 0;
        std::int32_t Height = 0;

        friend bool operator==(const PixelSize&, const PixelSize&) = default;
    };

    // The resolution at which the scene's longer side is longestSidePixels pixels, at most 72: a
    // preview never has more than one pixel a point. "RASTER_DIMENSIONS" (empty field) when the
    // scene's width or height is not positive.
    static double PreviewDpi(const Tamsel::Scene& scene, std::int32_t longestSidePixels);

    // "A4_NONFIT" (empty field) unless the label, 10 mm from the left and top edges, fits on A4.
    // Nothing is kept free on the far sides: a label 200 mm wide fits.
    static void GuardA4(const Tamsel::Scene& scene);

    // The text that identifies the rendered page: the scene's digest, or with onA4 the digest of
    // the scene placed on an A4 page.
    static std::string PageDigest(const Tamsel::Scene& scene, bool onA4);

    // How opaque fills (glyphs above all) reach an image canvas: given coverage masks, blended from
    // masks that Cairo computed for the same outline and transform before, wherever that gives the
    // pixels of Cairo's own fill; without, each by its own Cairo fill. Both give the same pixels.
    // Draws the scene's elements in its drawing order, clipped to the scene rectangle and to the
    // paper outline; the canvas's transform maps points to device units. The canvas's state comes
    // back unchanged, its current path does not. With crispLimitedBars, the bars of a GS1 DataBar
    // Limited barcode (one rectangle path each) are drawn without anti-aliasing. Glyph and barcode
    // records are not drawn: the scene already holds their outlines as paths.
    static void Draw(
        cairo_t* canvas, const Tamsel::Scene& scene, bool crispLimitedBars, CoverageMaskCache* masks = nullptr);

    // What the editor's canvas asks of Draw beyond the exports.
    struct CanvasOptions {
        // False: neither the scene rectangle nor the paper outline clips, so what hangs over the
        // label's edge is drawn outside it; the label background ("$paper") is then left out, as it
        // fills the label's rectangle and only the paper may show it.
        bool ClipToPaper = true;
        // One element not drawn (the one edited in place); empty for none.
        std::string_view LeftOut;
        // Only the elements whose ink box meets one of these rectangles (label millimetres: x, y,
        // width, height), and those without one: a canvas drawing parts again skips the rest.
        std::optional<std::vector<std::array<double, 4>>> Within;
        // Drawn over the label's background (its colour, picture and label fills) and under the
        // other elements, in scene points, inside the paper's clip: the canvas's grid.
        std::function<void(cairo_t*)> OverBackground;
    };
    static void Draw(cairo_t* canvas, const Tamsel::Scene& scene, bool crispLimitedBars, CoverageMaskCache* masks,
        const CanvasOptions& options);

    // Draws the paths and the pictures that are not hidden of one element, unclipped by the scene.
    static void DrawElement(cairo_t* canvas, const Tamsel::Scene& scene, std::string_view elementId,
        bool crispLimitedBars, CoverageMaskCache* masks = nullptr);

    // ceiling(points × dpi / 72) on each axis. "DPI_RANGE" (empty field) for a resolution that is
    // not in (0, 2400] (NaN and infinities included), std::overflow_error for a side beyond the
    // 32-bit range, "RASTER_CAP" (empty field) beyond 36,000,000 pixels or 144,000,000 bytes.
    static PixelSize RasterSize(double widthPoints, double heightPoints, double dpiX, double dpiY);

    // PNG bytes of the scene, or of the scene on an A4 page, at the resolution: white paper
    // behind it, or with `transparent` nothing behind it. Fails like GuardA4 and RasterSize, and
    // with "RASTER_DIMENSIONS" (empty field) when the raster would have no pixels.
    static std::vector<unsigned char> Raster(const Tamsel::Scene& scene, double dpiX, double dpiY, bool onA4,
        bool transparent, CoverageMaskCache* masks = nullptr);
};

}
