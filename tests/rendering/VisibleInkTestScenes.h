// Label scenes with ink boxes, built by hand in millimetres, for the ink and scene geometry tests.
#pragma once

#include "SceneDrawingTestScenes.h"

#include "barcode/BarcodePoint.h"
#include "rendering/scene/model/InkBox.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace VisibleInkTestScenes {

using namespace SceneDrawingTestScenes;

inline float Pt(double millimetres) { return float(millimetres * Mm); }

// A filled rectangle from (left, top) to (right, bottom) in millimetres.
inline Tamsel::ScenePath FillMM(std::string elementId, double left, double top, double right, double bottom,
    std::optional<std::string> color = std::nullopt)
{
    return Fill(std::move(elementId), RectSvg(Pt(left), Pt(top), Pt(right), Pt(bottom)), std::move(color));
}

inline std::vector<Tamsel::BarcodePoint> RectPolygon(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The scene of the parts with these ink boxes, as scene construction leaves a label scene.
inline std::unique_ptr<Tamsel::Scene> LabelScene(SceneParts parts, std::map<std::string, Tamsel::InkBox> inkBoxes)
{
    Tamsel::Scene::Content content;
    content.Digest = std::move(parts.Digest);
    content.WidthPt = parts.WidthPt;
    content.HeightPt = parts.HeightPt;
    content.PaperSvg = std::move(parts.PaperSvg);
    content.InkBoxes = std::make_shared<const std::map<std::string, Tamsel::InkBox>>(std::move(inkBoxes));
    content.Paths = std::make_shared<const std::vector<Tamsel::ScenePath>>(std::move(parts.Paths));
    content.Images = std::move(parts.Images);
    content.Order = std::make_shared<const std::vector<std::string>>(std::move(parts.Order));
    return std::make_unique<Tamsel::Scene>(std::move(content));
}

}
