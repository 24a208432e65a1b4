// A small label scene for the page composer tests: a paper outline, coloured quarters and a picture.
#pragma once

#include "SceneDrawingTestScenes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SceneComposerTestScenes {

using namespace SceneDrawingTestScenes;

// A 20 × 10 pt label on its own paper: red fills the top-left quarter, blue runs from the
// bottom-right quarter 10 pt past the paper's right edge (so the paper cuts it), and `picture`
// (when given) fills the top-right quarter.
inline std::unique_ptr<Tamsel::Scene> QuarterLabel(std::shared_ptr<Tamsel::RasterAsset> picture = nullptr)
{
    SceneParts parts;
    parts.WidthPt = 20;
    parts.HeightPt = 10;
    parts.PaperSvg = RectSvg(0, 0, 20, 10);
    parts.Paths = {
        Fill("red", RectSvg(0, 0, 10, 5), "#ffff0000"),
        Fill("blue", RectSvg(15, 5, 30, 10), "#ff0000ff"),
    };
    parts.Order = {"red", "blue"};
    if (picture) {
        parts.Images.push_back(Placed("picture", std::move(picture), 10, 0, 10, 5));
        parts.Order.push_back("picture");
    }
    return MakeScene(std::move(parts));
}

// A 2 × 2 opaque green picture with one reference, its creator's.
inline std::shared_ptr<Tamsel::RasterAsset> GreenPicture()
{
    return Picture(2, 2, std::vector<std::uint32_t>(4, Green));
}

}
