// Resizing a frame by one of its handles.
#include "editor/EditorResizeGeometry.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvane::Editor {

using Core::Json;

namespace {

// A missing or null "rotation" means an unturned element; any other value goes to ValueRules,
// which refuses what is not a number.
double RotationDegrees(const Json& element)
{
    const auto found = element.find("rotation");
    if (found == element.end() || found->is_null()) {
        return 0;
    }
    return Core::ValueRules::N(element, "rotation");
}

bool Corner(int handle)
{
    return handle >= 0 && handle <= 3;
}

}

// A corner handle answers true to one horizontal and one vertical question, an edge handle to just
// one of the four.
bool EditorResizeGeometry::West(int handle)
{
    return handle == 0 || handle == 3 || handle == 7;
}

bool EditorResizeGeometry::East(int handle)
{
    return handle == 1 || handle == 2 || handle == 5;
}

bool EditorResizeGeometry::North(int handle)
{
    return handle == 0 || handle == 1 || handle == 4;
}

bool EditorResizeGeometry::South(int handle)
{
    return handle == 2 || handle == 3 || handle == 6;
}

// Takes the frame as it stands, without rotation. Handles 4 and 6 move no vertical edge and give
// none.
std::optional<double> EditorResizeGeometry::EdgeX(const Core::MmRect& frame, int handle)
{
    if (West(handle)) {
        return frame.x;
    }
    if (East(handle)) {
        return frame.x + frame.width;
    }
    return std::nullopt;
}

std::optional<double> EditorResizeGeometry::EdgeY(const Core::MmRect& frame, int handle)
{
    if (North(handle)) {
        return frame.y;
    }
    if (South(handle)) {
        return frame.y + frame.height;
    }
    return std::nullopt;
}

// The result comes from `start` and the whole displacement since the drag began, not from the
// element's current frame, so repeated calls during one drag do not add up. Only "rotation" is
// read from the element.
void EditorResizeGeometry::Apply(Json& element, const Core::MmRect& start, int handle, double dx, double dy, bool keep,
    const FrameCallback& frame, bool fine)
{
    const double theta = RotationDegrees(element) * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The pointer's displacement in the element's own axes.
    const double lx = dx * c + dy * s;
    // This is the inverse of the element's rotation: at 90 degrees a drag of 10 mm to the right
    // becomes lx 0, ly -10.
    const double ly = -dx * s + dy * c;
    const double minimum = fine ? 0.1 : 0.5;

    // Edges relative to the start frame's centre.
    double left = -start.width / 2;
    double right = start.width / 2;
    double top = -start.height / 2;
    double bottom = start.height / 2;
    // Only the dragged edge moves, and it stops short of the opposite one: with edges at -5 and 5,
    // dragging the left one by 20 stops it at 4.5 when the minimum is 0.5.
    const auto followEdges = [&] {
        if (West(handle)) {
            left = std::min(right - minimum, left + lx);
        }
        if (East(handle)) {
            right = std::max(right + lx, left + minimum);
        }
        if (North(handle)) {
            top = std::min(bottom - minimum, top + ly);
        }
        if (South(handle)) {
            bottom = std::max(bottom + ly, top + minimum);
        }
    };

    if (keep && Corner(handle)) {
        // The opposite corner stays; the dragged one moves along the diagonal by the projection
        // of the pointer onto it.
        const double fixedX = East(handle) ? left : right;
        const double fixedY = South(handle) ? top : bottom;
        // p and q run from the fixed corner to the dragged one and carry signs, so the same
        // formula serves all four corners.
        const double p = (East(handle) ? right : left) - fixedX;
        const double q = (South(handle) ? bottom : top) - fixedY;
        // Outside fine mode the scale stops where the shorter side reaches 0.5 mm: a 10 by 2 frame
        // gives 0.25, so it ends at 2.5 by 0.5. The inner floor of 0.01 avoids dividing by zero.
        const double smallest = fine ? 0.01
                                     : std::max(0.5 / std::max(0.01, start.width), 0.5 / std::max(0.01, start.height));
        // Projection onto the diagonal as a scale: a 30 by 40 frame dragged at the bottom right by
        // (50, 0) gives (80*30 + 40*40) / 2500 = 1.6, so 48 by 64.
        const double k = std::max(smallest, ((p + lx) * p + (q + ly) * q) / std::max(1e-4, p * p + q * q));
        const double cornerX = fixedX + p * k;
        const double cornerY = fixedY + q * k;
        if (East(handle)) {
            right = cornerX;
        } else {
            left = cornerX;
        }
        if (South(handle)) {
            bottom = cornerY;
        } else {
            top = cornerY;
        }
    } else if (keep) {
        const double proportion = std::max(1e-4, start.width / std::max(1e-4, start.height));
        followEdges();
        // The side the handle does not move is derived from the other and spread evenly about the
        // centre line: a 20 by 10 frame widened to 30 by its right edge becomes 15 high, from -7.5
        // to 7.5.
        if (West(handle) || East(handle)) {
            top = -(right - left) / proportion / 2;
            bottom = -top;
        } else {
            left = -(bottom - top) * proportion / 2;
            right = -left;
        }
    } else {
        followEdges();
    }

    // The midpoint of the new edges is how far the centre moved in the element's own axes. It must
    // be turned back into label axes before it is added to the start centre, or the opposite edge
    // would drift on a rotated element.
    const double alongX = (left + right) / 2;
    const double alongY = (top + bottom) / 2;
    const Core::MmPoint startCentre = start.Center();
    const double centreX = startCentre.x + alongX * c - alongY * s;
    const double centreY = startCentre.y + alongX * s + alongY * c;
    const double width = right - left;
    const double height = bottom - top;
    element["widthMM"] = width;
    element["heightMM"] = height;
    // The stored position is the corner of the unrotated box, hence half the size back from the
    // centre.
    element["xMM"] = centreX - width / 2;
    element["yMM"] = centreY - height / 2;
    // An empty callback is allowed; a given one sees all four new values.
    if (frame) {
        frame(element);
    }
}

}
