// The fill and stroke of one icon element as filled outlines with their colours.
#include "toolkit/icons/IconPaints.h"

#include "toolkit/icons/IconColor.h"
#include "toolkit/icons/IconNumbers.h"
#include "toolkit/icons/IconRefusal.h"

#include "core/services/TamselError.h"
#include "rendering/geometry/BufferedStroke.h"
#include "rendering/geometry/StrokeOutline.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace Tamsel {

namespace {

namespace Geometry = Orvane::Rendering::Geometry;

// Works out which of a shape's fill and stroke are visible and returns them as outlines with ARGB
// colours. IconPaints asks PaintColor about both, and only a stroke that gets a colour goes on to
// StrokeOf, so the width, cap and join of an invisible stroke are not read. Properties are looked
// up as text with a default for absent ones; the views returned point into the property map and
// must not outlive it.
std::optional<std::string_view> Property(const IconProperties& properties, std::string_view name)
{
    const auto found = properties.find(name);
    return found == properties.end() ? std::nullopt : std::optional<std::string_view>(found->second);
}

std::string_view PropertyOr(const IconProperties& properties, std::string_view name, std::string_view absent)
{
    return Property(properties, name).value_or(absent);
}

// The paint's colour with its opacity in the alpha; none when the paint draws nothing.
std::optional<std::uint32_t> PaintColor(const IconProperties& properties, std::string_view paint,
    std::string_view absent, std::string_view opacityName, double opacity)
{
    std::string_view value = PropertyOr(properties, paint, absent);
    if (value == "none") {
        return std::nullopt;
    }
    // Resolved one step only: a "color" that is itself a keyword goes to ParseIconColor and is
    // refused.
    if (value == "currentColor") {
        value = PropertyOr(properties, "color", "#000000");
    }
    // Parsed before the opacity is looked at, so a bad colour is refused even on a fully
    // transparent paint.
    const std::uint32_t color = ParseIconColor(value);
    const auto ownOpacity = Property(properties, opacityName);
    const double paintOpacity = (ownOpacity ? IconNumbers::Number(ownOpacity) : 1.0) * opacity;
    if (paintOpacity < 0 || paintOpacity > 1) {
        throw IconValueRefused();
    }
    // Halves to even, as the alpha of 0.5 on 255 (127.5) becomes 128.
    const auto alpha = static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(color >> 24) * paintOpacity));
    // Tested after rounding, so a paint too faint for one alpha step is dropped as well.
    if (alpha == 0) {
        return std::nullopt;
    }
    return (alpha << 24) | (color & 0x00FFFFFFu);
}

Geometry::LineCap Cap(std::string_view name)
{
    if (name == "butt") {
        return Geometry::LineCap::Butt;
    }
    if (name == "round") {
        return Geometry::LineCap::Round;
    }
    if (name == "square") {
        return Geometry::LineCap::Square;
    }
    throw IconValueRefused();
}

Geometry::LineJoin Join(std::string_view name)
{
    if (name == "miter") {
        return Geometry::LineJoin::Miter;
    }
    if (name == "round") {
        return Geometry::LineJoin::Round;
    }
    if (name == "bevel") {
        return Geometry::LineJoin::Bevel;
    }
    throw IconValueRefused();
}

// The stroke's outline; none for a stroke of width 0.
std::optional<Geometry::Path> StrokeOf(const Geometry::Path& shape, const IconProperties& properties)
{
    // All four properties are read before the exit for width 0, so an unknown cap or join is
    // refused even when no stroke results.
    const double width = IconNumbers::Number(PropertyOr(properties, "stroke-width", "1"));
    const Geometry::LineCap cap = Cap(PropertyOr(properties, "stroke-linecap", "butt"));
    const Geometry::LineJoin join = Join(PropertyOr(properties, "stroke-linejoin", "miter"));
    const double miterLimit = IconNumbers::Number(PropertyOr(properties, "stroke-miterlimit", "4"));
    if (width < 0) {
        throw IconValueRefused();
    }
    if (width == 0) {
        return std::nullopt;
    }
    // Only the outlining is inside the try; the refusals above keep their own type.
    try {
        const Geometry::StrokeStyle style {
            .width = static_cast<float>(width), .cap = cap, .join = join, .miterLimit = static_cast<float>(miterLimit)};
        // Miter joins need the drawing library's bevel past the limit, which only the piece union gives.
        return join == Geometry::LineJoin::Miter ? Geometry::StrokeOutline(shape, style) : Geometry::BufferedStrokeOutline(shape, style);
    } catch (const TamselError&) {
        RefuseIcon("Не удалось сохранить контур SVG.");
    }
}

}

std::vector<IconOutline> IconPaints(const Geometry::Path& shape, const IconProperties& properties, double opacity)
{
    std::vector<IconOutline> outlines;
    // The fill goes in ahead of the stroke, the order in which SVG paints them.
    if (const auto fill = PaintColor(properties, "fill", "#000000", "fill-opacity", opacity)) {
        // The shape is copied because the stroke is still to be built from it.
        outlines.push_back({shape, *fill});
    }
    if (const auto stroke = PaintColor(properties, "stroke", "none", "stroke-opacity", opacity)) {
        if (auto outline = StrokeOf(shape, properties)) {
            outlines.push_back({std::move(*outline), *stroke});
        }
    }
    return outlines;
}

}
