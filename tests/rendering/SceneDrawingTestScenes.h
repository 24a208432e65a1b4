// Small scenes built by hand for the drawing tests and benchmarks, and rasters drawn from them.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "barcode/VectorRect.h"
#include "rendering/drawing/RasterTiles.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SceneDrawingTestScenes {

using Orvane::Rendering::RasterImage;

// Scenes are laid out in points; sizes are written in millimetres times this.
inline constexpr double Mm = Orvane::Rendering::SceneDrawing::PointsPerMillimetre;

// Sizes and resolutions that are not finite, which every drawing refuses.
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// Premultiplied ARGB pixels, as the rasters hold them.
inline constexpr std::uint32_t Clear = 0x00000000;
inline constexpr std::uint32_t Black = 0xff000000;
inline constexpr std::uint32_t Red = 0xffff0000;
inline constexpr std::uint32_t Green = 0xff00ff00;
inline constexpr std::uint32_t Blue = 0xff0000ff;
inline constexpr std::uint32_t White = 0xffffffff;

inline std::string RectSvg(float left, float top, float right, float bottom)
{
    namespace Geometry = Orvane::Rendering::Geometry;
    return Geometry::WriteSvgPathData(Geometry::RectanglePath({left, top, right, bottom}));
}

inline Tamsel::ScenePath Fill(std::string elementId, std::string svg, std::optional<std::string> color = std::nullopt)
{
    Tamsel::ScenePath path;
    path.ElementId = std::move(elementId);
    path.Kind = "rectangle";
    path.Svg = std::move(svg);
    path.Color = std::move(color);
    return path;
}

// One rectangle path per bar or dark module of a symbol, as the scene builder lays barcodes out:
// the vector area's top-left corner at (originX, originY), `pointsPerUnit` points a vector unit.
inline std::vector<Tamsel::ScenePath> BarPaths(std::string_view elementId, std::string_view kind,
    const std::vector<Tamsel::VectorRect>& rects, float originX, float originY, float pointsPerUnit)
{
    std::vector<Tamsel::ScenePath> paths;
    for (const Tamsel::VectorRect& rect : rects) {
        const float left = originX + rect.X() * pointsPerUnit;
        const float top = originY + rect.Y() * pointsPerUnit;
        Tamsel::ScenePath path = Fill(std::string(elementId),
            RectSvg(left, top, left + rect.W() * pointsPerUnit, top + rect.H() * pointsPerUnit));
        path.Kind = std::string(kind);
        paths.push_back(std::move(path));
    }
    return paths;
}

// A picture of premultiplied ARGB pixels, row by row.
inline std::shared_ptr<Tamsel::RasterAsset> Picture(
    std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels)
{
    RasterImage image(width, height);
    std::copy(pixels.begin(), pixels.end(), image.Pixels().begin());
    return Tamsel::RasterAsset::Create(std::move(image), "picture", {0, 0, float(width), float(height)},
        {0.5f, 0.5f, float(width) - 0.5f, float(height) - 0.5f});
}

inline Tamsel::SceneImage Placed(
    std::string elementId, std::shared_ptr<Tamsel::RasterAsset> asset, float x, float y, float w, float h)
{
    Tamsel::SceneImage image;
    image.ElementId = std::move(elementId);
    image.Asset = std::move(asset);
    image.X = x;
    image.Y = y;
    image.W = w;
    image.H = h;
    return image;
}

struct SceneParts {
    double WidthPt = 0;
    double HeightPt = 0;
    std::vector<Tamsel::ScenePath> Paths = {};
    std::vector<Tamsel::SceneImage> Images = {};
    std::vector<std::string> Order = {};
    std::optional<std::string> PaperSvg = {};
    std::string Digest = std::string(64, 'a');
};

inline std::unique_ptr<Tamsel::Scene> MakeScene(SceneParts parts)
{
    Tamsel::Scene::Content content;
    content.Digest = std::move(parts.Digest);
    content.WidthPt = parts.WidthPt;
    content.HeightPt = parts.HeightPt;
    content.PaperSvg = std::move(parts.PaperSvg);
    content.Paths = std::make_shared<const std::vector<Tamsel::ScenePath>>(std::move(parts.Paths));
    content.Images = std::move(parts.Images);
    content.Order = std::make_shared<const std::vector<std::string>>(std::move(parts.Order));
    return std::make_unique<Tamsel::Scene>(std::move(content));
}

// A 58 × 40 mm label with a black bar and a half-transparent red square.
inline std::unique_ptr<Tamsel::Scene> BarAndSquareLabel()
{
    return MakeScene({.WidthPt = 58 * Mm,
        .HeightPt = 40 * Mm,
        .Paths = {Fill("bar", RectSvg(10, 10, 30, 20)), Fill("square", RectSvg(50, 50, 70, 70), "#80ff0000")},
        .Order = {"bar", "square"}});
}

// One module is two vector units; the symbol sits 10 modules in from the top-left corner.
inline std::unique_ptr<Tamsel::Scene> BarcodeScene(const Tamsel::BarcodeRecord& record, double moduleMM)
{
    const float unit = float(moduleMM * Mm / 2);
    const float margin = 20 * unit;
    return MakeScene({.WidthPt = (record.EngineWidth() + 2 * 20) * unit,
        .HeightPt = (record.EngineHeight() + 2 * 20) * unit,
        .Paths = BarPaths("code", record.Kind(), *record.Rects(), margin, margin, unit),
        .Order = {"code"}});
}

// The scene drawn on a transparent raster of the given size at `scale` pixels a point.
inline RasterImage DrawAt(
    const Tamsel::Scene& scene, std::int32_t width, std::int32_t height, double scale, bool crispLimitedBars = false)
{
    RasterImage raster(width, height);
    Orvane::Rendering::RasterTiles::Draw(raster, [&](cairo_t* canvas) {
        cairo_scale(canvas, scale, scale);
        Orvane::Rendering::SceneDrawing::Draw(canvas, scene, crispLimitedBars);
    });
    return raster;
}

inline std::uint32_t At(const RasterImage& raster, std::int32_t x, std::int32_t y) { return raster.Row(y)[x]; }

}
