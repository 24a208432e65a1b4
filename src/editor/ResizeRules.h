// What resizing by a handle does beyond the frame: edges on whole millimetres, which elements keep
// their proportions, and text that grows with its frame.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

namespace Orvane::Editor {

class ResizeRules {
public:
    ResizeRules() = delete;

    // The drag (dx, dy) shortened or lengthened so that the edges `handle` moves land on whole
    // millimetres (halves to even), at least 1 mm from the opposite edge; an axis the handle does
    // not move keeps its component.
    static Core::MmPoint WholeMillimetreEdges(const Core::MmRect& start, int handle, double dx, double dy);
    // Shift held, a text, or a barcode; never a line without Shift; else the element's "keepAspect".
    static bool KeepsProportions(const Core::Json& element, bool shift);
    // A text's "fontSizePt" scaled by how much its width changed from `oldWidth`, to half points
    // (halves to even) within 1 to 400 pt. Nothing for other kinds or no width change.
    static void ScaleTextWithFrame(Core::Json& element, double oldWidth);
};

}
