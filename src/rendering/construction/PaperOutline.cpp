// The paper outline of a label, and the label fills that cover it.
#include "barcode/BarcodeLayoutReads.h"
#include "core/document/MediaRules.h"
#include "core/json/ValueRules.h"
#include "rendering/construction/ConstructionReads.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/SceneColor.h"

namespace Orvane::Rendering {

namespace {
constexpr double DefaultCornerRadiusMM = 1.5;
// Transparent white.
constexpr std::uint32_t NoFill = 0x00ffffff;
}

// Shared by the paper record and every label fill, so a fill always has exactly the paper's
// outline. The path starts at the origin, in points; any shape other than "ellipse" or "circle",
// known or not, becomes a rounded rectangle.
Geometry::Path SceneConstruction::PaperPath(const Core::Json& ziver)
{
    const float width = float(Core::ValueRules::N(ziver, "widthMM") * PointsPerMM);
    const float height = float(Core::ValueRules::N(ziver, "heightMM") * PointsPerMM);
    const std::string shape = Construction::TextOr(ziver, "shape", "roundedRectangle");
    const Geometry::RectF rect{0, 0, width, height};
    if (shape == "ellipse" || shape == "circle") {
        return Geometry::OvalPath(rect);
    }
    // Read only past the oval return, so a corner radius stored with an ellipse has no effect. One
    // radius serves both axes.
    const float radius = float(
        PointsPerMM * Barcode::BarcodeLayoutReads::NumberOr(ziver, "cornerRadiusMM", DefaultCornerRadiusMM));
    return Geometry::RoundedRectanglePath(rect, radius, radius);
}

namespace Construction {

void AddLabelFill(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
                  const Core::Json& ziver)
{
    // A hidden fill appends no path; its id still stands in the scene's order and its span stays
    // empty.
    if (frame.Hidden) {
        return;
    }
    // The colour is written whatever its alpha: the fill is part of the label, not of its ink.
    state.Paths().push_back(Tamsel::ScenePath{
        .ElementId = frame.Id,
        .Kind = "ziverFill",
        .Svg = {},
        .StrokeWidth = 0,
        .Color = Tamsel::SceneColor::Text(MediaRules::Color(element, "fill", NoFill)),
        .EvenOdd = false,
    });
    // Set directly instead of through AddElementPath, so the fill charges nothing to the budget
    // here and records no ink.
    state.Paths().back().SetOutline(SceneConstruction::PaperPath(ziver));
}

}

}
