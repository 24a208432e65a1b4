// The element a drawn creation rectangle asks for.
#pragma once

#include "core/json/Json.h"
#include "core/measures/MmRect.h"

#include <string>

namespace Orvane::Editor {
class EditorEngine;
}

namespace Tamsel {

// A new element of the kind filling the rectangle, lengths to 0.01 mm: a text drawn smaller than
// 5 × 3 mm keeps a new text's size; a line runs along the diagonal, and when it `rises` it is a
// level line of the diagonal's length turned about the rectangle's middle; a line drawn as a point
// is 10 mm long.
Orvane::Core::Json CreatedElement(
    const Orvane::Editor::EditorEngine& engine, const std::string& kind, const Orvane::Core::MmRect& rectangle, bool rises);

}
