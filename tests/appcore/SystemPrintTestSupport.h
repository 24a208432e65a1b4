// Plans, pages and expected pixels of the system print tests.
#pragma once

#include "rendering/SceneDrawingTestScenes.h"
#include "support/RgbPicture.h"

#include "appcore/plans/SoftwarePrintPlan.h"
#include "appcore/systemprint/WindowsPrint.h"
#include "rendering/export/DibRaster.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace SystemPrintTests {

using SceneDrawingTestScenes::Mm;

struct PaperMM {
    double Width = 0;
    double Height = 0;
};

inline Tamsel::SoftwarePrintPlan Plan(const std::vector<PaperMM>& papers)
{
    std::vector<Tamsel::PrintPagePlan> pages;
    for (const PaperMM& paper : papers) {
        pages.push_back({.WidthMM = paper.Width, .HeightMM = paper.Height});
    }
    return {.Pages = std::make_shared<const std::vector<Tamsel::PrintPagePlan>>(std::move(pages)), .Purpose = "sheets"};
}

// A page of the paper's size with a frame and a bar placed off the middle, so that a page drawn
// turned, shifted or scaled differs from it.
inline std::unique_ptr<Tamsel::Scene> FramedPage(PaperMM paper)
{
    using namespace SceneDrawingTestScenes;
    const float width = float(paper.Width * Mm);
    const float height = float(paper.Height * Mm);
    Tamsel::ScenePath frame = Fill("frame", RectSvg(6, 6, width - 6, height - 6));
    frame.StrokeWidth = 1.5f;
    return MakeScene({.WidthPt = paper.Width * Mm,
        .HeightPt = paper.Height * Mm,
        .Paths = {Fill("$paper", RectSvg(0, 0, width, height), "#ffffffff"), frame,
            Fill("bar", RectSvg(width * 0.2f, height * 0.15f, width * 0.45f, height * 0.3f), "#ff2040c0")},
        .Order = {"$paper", "frame", "bar"}});
}

// The scene drawn whole at the resolution, as red, green and blue rows: what the printer must get.
inline TestSupport::RgbPicture Expected(const Tamsel::Scene& scene, double dpiX, double dpiY)
{
    const Orvane::Rendering::DibImage page = Orvane::Rendering::DibRaster::Bgra(scene, dpiX, dpiY, false);
    TestSupport::RgbPicture picture {.Width = page.Width, .Height = page.Height, .Rgb = {}};
    picture.Rgb.reserve(std::size_t(page.Width) * std::size_t(page.Height) * 3);
    for (std::size_t i = 0; i < page.Bytes.size(); i += 4) {
        picture.Rgb.insert(picture.Rgb.end(), {page.Bytes[i + 2], page.Bytes[i + 1], page.Bytes[i]});
    }
    return picture;
}

}
