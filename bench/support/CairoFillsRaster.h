// A built scene drawn on white at a resolution with every fill made by Cairo itself, without the
// kept coverage masks: the bare drawing library's rate, beside which the benchmarks put ours.
#pragma once

#include "rendering/drawing/RasterTiles.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/pictures/RasterImage.h"
#include "rendering/scene/model/Scene.h"

namespace CairoFillsRaster {

inline void Draw(Orvane::Rendering::RasterImage& raster, const Tamsel::Scene& scene, double dpi)
{
    using Orvane::Rendering::SceneDrawing;
    Orvane::Rendering::RasterTiles::Draw(raster, [&](cairo_t* canvas) {
        cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(canvas, 1, 1, 1);
        cairo_paint(canvas);
        cairo_set_operator(canvas, CAIRO_OPERATOR_OVER);
        cairo_scale(canvas, dpi / 72, dpi / 72);
        SceneDrawing::Draw(canvas, scene, true, nullptr);
    });
}

}
