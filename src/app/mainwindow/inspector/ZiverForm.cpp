// The label's orientation read from its sides or from typed ones, its sides swapped, and its shape.
#include "mainwindow/inspector/ZiverForm.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/text/TypedNumbers.h"

#include <cmath>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// A label a hair wider than high (a rounding of typed millimetres) is still portrait.
constexpr double ZiverOrientationTolerance = 0.000001;

}

// An empty result means no label. With a height of 50, a width of 50.0000005 is within the
// tolerance and stays portrait, while 50.1 is landscape.
std::string ZiverOrientation(const Json* ziver)
{
    if (ziver == nullptr) {
        return {};
    }
    return ValueRules::N(*ziver, "widthMM") > ValueRules::N(*ziver, "heightMM") + ZiverOrientationTolerance ? "landscape"
                                                                                                             : "portrait";
}

// No result tells UpdateOrientation to keep the label's own orientation. Here the sides are
// compared without the tolerance: 60 by 40 is landscape, 50 by 50 portrait.
std::optional<std::string> TypedZiverOrientation(std::string_view width, std::string_view height)
{
    const std::optional<double> typedWidth = Orvane::Core::TypedNumbers::Read(width);
    const std::optional<double> typedHeight = Orvane::Core::TypedNumbers::Read(height);
    if (!typedWidth || !typedHeight || !std::isfinite(*typedWidth) || !std::isfinite(*typedHeight) || *typedWidth <= 0
        || *typedHeight <= 0) {
        return std::nullopt;
    }
    return *typedWidth > *typedHeight ? "landscape" : "portrait";
}

// Exchanges the two values in place, so a second call restores the first state. A missing side
// throws from at() before anything is swapped.
void SwapZiverSides(Json& document)
{
    Json& ziver = document.at("ziver");
    std::swap(ziver.at("widthMM"), ziver.at("heightMM"));
}

std::string_view ZiverShapeCaption(const Json* ziver)
{
    if (ziver != nullptr) {
        const auto shape = ziver->find("shape");
        for (const ZiverShapeChoice& choice : ZiverShapes) {
            if (shape != ziver->end() && shape->is_string() && shape->get_ref<const std::string&>() == choice.value) {
                return choice.caption;
            }
        }
    }
    // No label, a missing or non-string shape and an unknown value all show the first choice's
    // caption; the document is not changed to match.
    return ZiverShapes.front().caption;
}

void SetZiverShape(Json& document, std::string_view shape)
{
    Json& ziver = document.at("ziver");
    ziver["shape"] = std::string(shape);
    // A circle has one diameter, taken from the width: 60 by 40 becomes 60 by 60. The old height
    // is not kept, so choosing another shape afterwards leaves 60 by 60.
    if (shape == "circle") {
        ziver["heightMM"] = ziver.at("widthMM");
    }
}

}
