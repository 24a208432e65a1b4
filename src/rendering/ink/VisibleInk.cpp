// Whether one element of a scene leaves visible marks inside a polygon of the label.
#include "rendering/ink/VisibleInk.h"

#include "core/json/ValueRules.h"
#include "core/measures/Units.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/ink/InkPolygon.h"
#include "rendering/ink/InkRaster.h"
#include "rendering/scene/model/RenderNumbers.h"

#include <string>

namespace Orvane::Rendering {

namespace {

    using Core::PointsPerMM;

    // Touching edges do not overlap.
    bool Overlaps(const Tamsel::InkBox& box, const InkPolygon::Bounds& bounds)
    {
        // The strict comparisons leave touching out: a box from 0 to 10 and a polygon starting at
        // 10 fail on 10 < 10. A NaN side also makes the answer false.
        return bounds.MinX < box.X + box.W && bounds.MinY < box.Y + box.H && box.X < bounds.MaxX
            && box.Y < bounds.MaxY;
    }

    // The canvas transform and the raster's size come from these; an infinite polygon has no raster.
    void RequireSceneNumbers(const InkPolygon::Bounds& bounds, double width, double height)
    {
        // The converted values are dropped; the calls matter only for the failure they raise.
        for (const double millimetres : {bounds.MinX, bounds.MinY, width, height}) {
            Tamsel::RenderNumbers::Single(millimetres * PointsPerMM);
        }
    }

    // Row by row from the top, each from the left; the first counting pixel inside answers.
    bool InkInside(const RasterImage& ink, const RasterImage* cover, const InkRaster& raster,
        const InkPolygon::Bounds& bounds, std::span<const Tamsel::BarcodePoint> polygon)
    {
        for (std::int32_t row = 0; row < raster.Rows; ++row) {
            const std::uint32_t* inkRow = ink.Row(row);
            const std::uint32_t* coverRow = cover != nullptr ? cover->Row(row) : nullptr;
            // This reverses the transform of InkRaster::Draw for the pixel's centre: at 4 pixels a
            // point, row 3 lies 3.5 / 4 = 0.875 points below the polygon's top, then becomes
            // millimetres.
            const double centreY = (row + 0.5) / raster.Scale / PointsPerMM + bounds.MinY;
            for (std::int32_t column = 0; column < raster.Columns; ++column) {
                // Ink counts only where the cover leaves no mark. The cover is held to the same
                // alpha threshold, so even a faint covering pixel hides the ink beneath it.
                if (!InkRaster::Inked(inkRow[column])
                    || (coverRow != nullptr && InkRaster::Inked(coverRow[column]))) {
                    continue;
                }
                const double centreX = (column + 0.5) / raster.Scale / PointsPerMM + bounds.MinX;
                if (InkPolygon::Contains(polygon, centreX, centreY)) {
                    return true;
                }
            }
        }
        return false;
    }

}

// Works from cheap to costly: the element's stored ink box is compared with the polygon's bounding
// box, and only an overlap leads to drawing the element into a raster of that bounding box and
// testing its pixels against the polygon itself. With a covering id, marks under that element do
// not count.
bool VisibleInk::HasVisibleContent(const Tamsel::Scene& scene, const Core::Json& element,
    std::span<const Tamsel::BarcodePoint> polygon, const std::optional<std::string>& coveringId)
{
    const std::string id = Core::ValueRules::S(element, "id");
    // Fewer than three points enclose no area. This also guarantees that BoundsOf has a value when
    // it is dereferenced below.
    if (polygon.size() < 3) {
        return false;
    }
    const Tamsel::InkBoxMap& inkBoxes = scene.InkBoxes();
    if (!inkBoxes) {
        return false;
    }
    const auto box = inkBoxes->find(id);
    if (box == inkBoxes->end()) {
        return false;
    }
    const InkPolygon::Bounds bounds = *InkPolygon::BoundsOf(polygon);
    const double width = bounds.MaxX - bounds.MinX;
    const double height = bounds.MaxY - bounds.MinY;
    // The negated comparisons also reject NaN extents, which a NaN coordinate produces.
    if (!(width > 0) || !(height > 0) || !Overlaps(box->second, bounds)) {
        return false;
    }
    // This has to precede the raster, whose size and drawing offset are derived from the same
    // numbers.
    RequireSceneNumbers(bounds, width, height);
    const InkRaster raster = InkRaster::For(width, height);

    const RasterImage ink = raster.Draw(scene, id, bounds.MinX, bounds.MinY);
    if (!coveringId) {
        return InkInside(ink, nullptr, raster, bounds, polygon);
    }
    // The cover uses the same raster and corner as the ink, so equal row and column mean the same
    // spot on the label.
    const RasterImage cover = raster.Draw(scene, *coveringId, bounds.MinX, bounds.MinY);
    return InkInside(ink, &cover, raster, bounds, polygon);
}

// Answers from the stored ink boxes alone, without drawing. No boxes, or none for this element,
// means it reaches nowhere.
Barcode::InkReach VisibleInk::Reach(const Tamsel::Scene& scene, const Core::Json& element)
{
    const Tamsel::InkBoxMap& inkBoxes = scene.InkBoxes();
    if (!inkBoxes) {
        return {.Where = Barcode::InkReach::Area::Nowhere};
    }
    const auto box = inkBoxes->find(Core::ValueRules::S(element, "id"));
    if (box == inkBoxes->end()) {
        return {.Where = Barcode::InkReach::Area::Nowhere};
    }
    const Tamsel::InkBox& ink = box->second;
    // Turns position and size into corners: X = 5 with W = 20 gives MinX 5 and MaxX 25.
    return {.Where = Barcode::InkReach::Area::Within,
        .MinX = ink.X,
        .MinY = ink.Y,
        .MaxX = ink.X + ink.W,
        .MaxY = ink.Y + ink.H};
}

}
