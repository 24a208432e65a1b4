// The element a drawn creation rectangle asks for.
#include "mainwindow/CreatedElement.h"

#include "editor/EditorEngine.h"

#include <cmath>
#include <numbers>

namespace Tamsel {

Orvane::Core::Json CreatedElement(
    const Orvane::Editor::EditorEngine& engine, const std::string& kind, const Orvane::Core::MmRect& rectangle, bool rises)
{
    Orvane::Core::Json element = engine.NewElement(kind);
    element["xMM"] = rectangle.x;
    element["yMM"] = rectangle.y;
    element["widthMM"] = rectangle.width;
    element["heightMM"] = rectangle.height;
    // A rectangle of 30 by 40 at the origin gives a length of 50, an xMM of -10 and a yMM of 20,
    // so the level line keeps its middle at 15, 20. Its rotation is 53.13 degrees, or -53.13 when
    // it rises. A line drawn with zero height skips this: the rectangle is already the level line.
    if (kind == "line" && rectangle.height > 0) {
        const double length = std::hypot(rectangle.width, rectangle.height);
        element["xMM"] = rectangle.x + (rectangle.width - length) / 2;
        element["yMM"] = rectangle.y + rectangle.height / 2;
        element["widthMM"] = length;
        element["heightMM"] = 0;
        element["rotation"]
            = (rises ? -1 : 1) * std::atan2(rectangle.height, rectangle.width) * 180 / std::numbers::pi;
    }
    return element;
}

}
