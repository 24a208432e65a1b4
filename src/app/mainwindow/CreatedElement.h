// The element a drawn creation rectangle asks for.
#pragma once

#include "core/json/Json.h"
#include "core/measures/MmRect.h"

#include <string>

namespace Orvane::Editor {
class EditorEngine;
}

namespace Tamsel {

// A new element of the kind filling the rectangle; a line runs along its diagonal, rising when
// `rises`: a level line of the diagonal's length turned about the rectangle's middle.
Orvane::Core::Json CreatedElement(
    const Orvane::Editor::EditorEngine& engine, const std::string& kind, const Orvane::Core::MmRect& rectangle, bool rises);

}
