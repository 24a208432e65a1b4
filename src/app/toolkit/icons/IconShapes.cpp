// The geometry of one drawing element of an icon.
#include "toolkit/icons/IconShapes.h"

#include "toolkit/icons/IconNumbers.h"
#include "toolkit/icons/IconRefusal.h"

#include "core/services/TamselError.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

namespace Geometry = Orvane::Rendering::Geometry;

// The attribute's number; `absent` when it is not there.
double NumberOr(const IconXmlElement& element, std::string_view name, double absent)
{
    const auto text = element.Attribute(name);
    return text ? IconNumbers::Number(text) : absent;
}

// A present negative size or radius.
void RefuseNegative(double value)
{
    if (value < 0) {
        throw IconValueRefused();
    }
}

// Builds the outline from the "d" text. A missing attribute, unreadable data and an out-of-range
// point each have their own refusal.
Geometry::Path PathElement(const IconXmlElement& element)
{
    const auto data = element.Attribute("d");
    if (!data) {
        RefuseIcon("Нет пути SVG.");
    }
    Geometry::Path path;
    // The reader's own error is replaced here, so the user sees the icon compiler's message
    // whatever part of the data was bad.
    try {
        path = Geometry::ReadSvgPathData(*data);
    } catch (const TamselError&) {
        RefuseIcon("Некорректный путь SVG.");
    }
    // Path data holds numbers too, and the limit on numbers keeps all geometry in bounds.
    for (const Geometry::PointF point : path.Points()) {
        // The absolute value bounds both directions, and a coordinate exactly at the limit still
        // passes.
        if (std::abs(point.x) > IconNumbers::Limit || std::abs(point.y) > IconNumbers::Limit) {
            RefuseIcon("Недопустимое число SVG.");
        }
    }
    return path;
}

// Coordinates are doubles; the geometry keeps single precision.
Geometry::RectF Box(double left, double top, double right, double bottom)
{
    // The callers add and subtract in double precision first, so rounding to float happens once
    // for each edge.
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)};
}

Geometry::Path RectElement(const IconXmlElement& element)
{
    const double x = NumberOr(element, "x", 0);
    const double y = NumberOr(element, "y", 0);
    const double width = NumberOr(element, "width", 0);
    const double height = NumberOr(element, "height", 0);
    const bool hasRx = element.Attribute("rx").has_value();
    const bool hasRy = element.Attribute("ry").has_value();
    // A missing radius takes the value of the other one: ry="3" alone gives 3 and 3, rx="2" alone
    // gives 2 and 2. With neither, both are 0.
    const double rx = hasRx ? NumberOr(element, "rx", 0) : NumberOr(element, "ry", 0);
    const double ry = hasRy ? NumberOr(element, "ry", 0) : rx;
    // This must come before the clamping below, where std::min would let a negative radius through
    // to the path builder.
    for (const double value : {width, height, rx, ry}) {
        RefuseNegative(value);
    }
    // Radii stop at half the side, so opposite corners meet but do not overlap: width 10 with rx 8
    // uses 5.
    return Geometry::RoundedRectanglePath(Box(x, y, x + width, y + height),
        static_cast<float>(std::min(rx, width / 2)), static_cast<float>(std::min(ry, height / 2)));
}

Geometry::Path CircleElement(const IconXmlElement& element)
{
    const double r = NumberOr(element, "r", 0);
    // Checked before the box is built, since a negative radius would swap its left and right
    // edges.
    RefuseNegative(r);
    const double cx = NumberOr(element, "cx", 0);
    const double cy = NumberOr(element, "cy", 0);
    return Geometry::OvalPath(Box(cx - r, cy - r, cx + r, cy + r));
}

Geometry::Path EllipseElement(const IconXmlElement& element)
{
    const double rx = NumberOr(element, "rx", 0);
    const double ry = NumberOr(element, "ry", 0);
    RefuseNegative(rx);
    RefuseNegative(ry);
    const double cx = NumberOr(element, "cx", 0);
    const double cy = NumberOr(element, "cy", 0);
    return Geometry::OvalPath(Box(cx - rx, cy - ry, cx + rx, cy + ry));
}

// Chooses the builder by local name alone, so a namespace prefix makes no difference. The final
// refusal throws, which is why no return follows it.
Geometry::Path ElementGeometry(const IconXmlElement& element)
{
    if (element.LocalName == "path") {
        return PathElement(element);
    }
    if (element.LocalName == "rect") {
        return RectElement(element);
    }
    if (element.LocalName == "circle") {
        return CircleElement(element);
    }
    if (element.LocalName == "ellipse") {
        return EllipseElement(element);
    }
    RefuseIcon("Неподдерживаемый узел SVG: " + element.LocalName);
}

}

Geometry::Path IconShape(const IconXmlElement& element, bool evenOdd)
{
    Geometry::Path shape = ElementGeometry(element);
    // Counted on the finished geometry, so the limit covers every element kind: 10,000 points pass
    // and 10,001 are refused.
    if (shape.PointCount() > IconPointLimit) {
        RefuseIcon("Слишком сложный путь SVG.");
    }
    // The builders know nothing of the fill rule, so it is set here for all of them.
    shape.SetFillRule(evenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero);
    return shape;
}

}
