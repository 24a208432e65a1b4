// One vector path of a scene: SVG path data in points with its paint.
#include "rendering/scene/model/ScenePath.h"

#include "barcode/RecordValues.h"
#include "core/TamselError.h"
#include "rendering/geometry/SvgPathData.h"

namespace Tamsel {

using Orvane::Barcode::RecordValues::DisplayText;
using Orvane::Barcode::RecordValues::Same;
namespace Geometry = Orvane::Rendering::Geometry;

void ScenePath::SetOutline(const Geometry::Path& outline)
{
    Svg = Geometry::WriteSvgPathData(outline);
    ReadOutline.Keep(Svg, EvenOdd, std::make_shared<const Geometry::Path>(Geometry::WrittenPath(
        outline, EvenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero)));
}

Geometry::Path ScenePath::Parse() const
{
    return *Outline();
}

std::shared_ptr<const Geometry::Path> ScenePath::Outline() const
{
    return ReadOutline.Get(Svg, EvenOdd, [this] {
        try {
            return Geometry::ReadSvgPathData(Svg, EvenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero);
        } catch (const TamselError& failure) {
            if (failure.Code() != "PATH_DATA") {
                throw;
            }
            throw InvalidDataError("Некорректный контур сцены");
        }
    });
}

bool operator==(const ScenePath& a, const ScenePath& b) noexcept
{
    return a.ElementId == b.ElementId && a.Kind == b.Kind && a.Svg == b.Svg && Same(a.StrokeWidth, b.StrokeWidth)
        && a.Color == b.Color && a.EvenOdd == b.EvenOdd;
}

std::string ScenePath::ToString() const
{
    return DisplayText("ScenePath")
        .Text("ElementId", ElementId)
        .Text("Kind", Kind)
        .Text("Svg", Svg)
        .Number("StrokeWidth", StrokeWidth)
        .Text("Color", Color.value_or(""))
        .Text("EvenOdd", EvenOdd ? "True" : "False")
        .Finish();
}

}
