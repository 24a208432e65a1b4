// The element a drawn creation rectangle asks for.
#include "mainwindow/tools/CreatedElement.h"

#include "editor/EditorEngine.h"
#include "editor/EditorRounding.h"

#include <cmath>
#include <numbers>

namespace Tamsel {
namespace {

using Orvane::Editor::EditorRounding;

// A text drawn smaller than this keeps the size a new text has.
constexpr double SmallestDrawnTextWidthMM = 5;
constexpr double SmallestDrawnTextHeightMM = 3;
// Drawn sizes at or below this are no size.
constexpr double NoSizeMM = 0.1;
// A line drawn as a point.
constexpr double PointLineWidthMM = 10;

// Hundredths of a degree, halves to even.
double DegreesToHundredths(double degrees)
{
    return std::nearbyint(degrees * 100) / 100;
}

}

Orvane::Core::Json CreatedElement(
    const Orvane::Editor::EditorEngine& engine, const std::string& kind, const Orvane::Core::MmRect& rectangle, bool rises)
{
    Orvane::Core::Json element = engine.NewElement(kind);
    element["xMM"] = EditorRounding::Hundredths(rectangle.x);
    element["yMM"] = EditorRounding::Hundredths(rectangle.y);
    const bool smallText = kind == "text"
        && (rectangle.width < SmallestDrawnTextWidthMM || rectangle.height < SmallestDrawnTextHeightMM);
    if (!smallText) {
        if (rectangle.width > NoSizeMM) {
            element["widthMM"] = EditorRounding::Hundredths(rectangle.width);
        }
        if (rectangle.height > NoSizeMM || kind == "line") {
            element["heightMM"] = EditorRounding::Hundredths(rectangle.height);
        }
    }
    if (kind == "line" && rectangle.width == 0 && rectangle.height == 0) {
        element["widthMM"] = PointLineWidthMM;
    }
    if (kind == "line" && rises && rectangle.width > 0 && rectangle.height > 0) {
        // A line rising to the right is a level line turned about the drawn rectangle's middle; one
        // falling to the right is the rectangle's diagonal as it stands.
        const double length = EditorRounding::Hundredths(std::hypot(rectangle.width, rectangle.height));
        element["xMM"] = EditorRounding::Hundredths(rectangle.x + rectangle.width / 2 - length / 2);
        element["yMM"] = EditorRounding::Hundredths(rectangle.y + rectangle.height / 2);
        element["widthMM"] = length;
        element["heightMM"] = 0;
        element["rotation"]
            = DegreesToHundredths(360 - std::atan2(rectangle.height, rectangle.width) * 180 / std::numbers::pi);
    }
    return element;
}

}
