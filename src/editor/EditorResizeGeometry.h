// The eight resize handles of a frame and what dragging one does to a possibly rotated element.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

#include <functional>
#include <optional>

namespace Orvane::Editor {

// Handles: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left corner; 4 top, 5 right,
// 6 bottom, 7 left edge.
class EditorResizeGeometry {
public:
    using FrameCallback = std::function<void(Core::Json& element)>;

    // Whether the handle moves the left, right, top or bottom edge.
    static bool West(int handle);
    static bool East(int handle);
    static bool North(int handle);
    static bool South(int handle);

    // The x of the vertical edge the handle moves, and the y of the horizontal one; none when it
    // moves no such edge. The canvas snaps these.
    static std::optional<double> EdgeX(const Core::MmRect& frame, int handle);
    static std::optional<double> EdgeY(const Core::MmRect& frame, int handle);

    // Sets the frame of `element` for a drag of `handle` by (dx, dy) label millimetres since the
    // drag began on `start`. Worked out in the element's own axes, so the edge opposite the handle
    // stays where it was on screen at any rotation. The frame keeps at least 0.5 mm (0.1 mm when
    // `fine`); with `keep`, a corner scales along the diagonal and an edge keeps the proportions.
    // Nothing is rounded. `frame` is called with the element last (barcode bars follow the frame).
    static void Apply(Core::Json& element, const Core::MmRect& start, int handle, double dx, double dy, bool keep,
        const FrameCallback& frame, bool fine);
};

}
