// The label's orientation and shape as the label section shows and changes them.
#pragma once

#include "core/json/JsonFwd.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// "landscape" when the label is wider than high by more than a millionth of a millimetre, else
// "portrait" (a square is portrait); empty without a label.
std::string ZiverOrientation(const Orvane::Core::Json* ziver);

// What a typed width and height give, each read with either decimal mark: none unless both read
// as finite numbers above 0.
std::optional<std::string> TypedZiverOrientation(std::string_view width, std::string_view height);

// The label's width and height change places.
void SwapZiverSides(Orvane::Core::Json& document);

struct ZiverShapeChoice {
    std::string_view value;
    std::string_view caption;
};

// In the order the shape menu offers them.
inline constexpr std::array<ZiverShapeChoice, 3> ZiverShapes {{
    {"roundedRectangle", "Прямоугольник"},
    {"ellipse", "Овал"},
    {"circle", "Круг"},
}};

// The caption of the label's shape; a missing or unknown shape is the rectangle.
std::string_view ZiverShapeCaption(const Orvane::Core::Json* ziver);

// The label takes the shape; a circle takes the label's width as its height as well.
void SetZiverShape(Orvane::Core::Json& document, std::string_view shape);

}
