// One vector path of a scene: its geometry in points with its paint.
#include "rendering/scene/model/ScenePath.h"

#include "barcode/RecordValues.h"
#include "core/services/TamselError.h"

#include <utility>

namespace Tamsel {

using Orvane::Barcode::RecordValues::DisplayText;
using Orvane::Barcode::RecordValues::Same;
namespace Geometry = Orvane::Rendering::Geometry;

// Gives a path's geometry to ScenePathData and asks for it back, each time under the fill rule the
// EvenOdd flag names at that moment. SetOutline replaces Svg with one made from numbers; Outline
// gets the parsed path from Svg, and Parse copies it. Flipping EvenOdd after SetOutline therefore
// still takes effect on the next Outline.
void ScenePath::SetOutline(Geometry::Path outline)
{
    Svg = ScenePathData::FromOutline(std::move(outline),
                                     EvenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero);
}

Geometry::Path ScenePath::Parse() const
{
    return *Outline();
}

std::shared_ptr<const Geometry::Path> ScenePath::Outline() const
{
    try {
        return Svg.Outline(EvenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero);
    } catch (const TamselError& failure) {
        // Only unreadable path data becomes the invalid-data error; any other failure goes on
        // unchanged through the bare throw.
        if (failure.Code() != "PATH_DATA") {
            throw;
        }
        throw InvalidDataError("Некорректный контур сцены");
    }
}

bool operator==(const ScenePath& a, const ScenePath& b) noexcept
{
    // Color is compared as stored, so an unset color and "#ff000000" differ although both mean
    // opaque black.
    return a.ElementId == b.ElementId && a.Kind == b.Kind && a.Svg == b.Svg && Same(a.StrokeWidth, b.StrokeWidth)
        && a.Color == b.Color && a.EvenOdd == b.EvenOdd;
}

std::string ScenePath::ToString() const
{
    return DisplayText("ScenePath")
        .Text("ElementId", ElementId)
        .Text("Kind", Kind)
        .Text("Svg", Svg.Text())
        .Number("StrokeWidth", StrokeWidth)
        .Text("Color", Color.value_or(""))
        .Text("EvenOdd", EvenOdd ? "True" : "False")
        .Finish();
}

}
