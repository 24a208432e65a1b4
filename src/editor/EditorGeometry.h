// An element's frame, and whether elements lie wholly outside the label.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

#include <span>

namespace Orvane::Editor {

class EditorGeometry {
public:
    // xMM, yMM, widthMM, heightMM: the unrotated box, which "rotation" turns about its centre.
    // "INVALID_NUMBER" when one of them is not a number.
    static Core::MmRect Frame(const Core::Json& element);

    // True when there is at least one element and none can touch the label at any rotation: each
    // is judged by the circle round its frame.
    static bool OutsideZiver(const Core::Json& ziver, std::span<const Core::Json* const> elements);
};

}
