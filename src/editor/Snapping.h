// What a move or a resize snaps to: the guides, the label's edges and centre lines and the drawn
// boxes of the other elements, within 6 screen pixels; a move that finds none lands on whole
// millimetres instead.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"
#include "editor/ElementIndex.h"

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {
class Scene;
}

namespace Orvane::Editor {

// Of two equally near targets the lower kind wins.
enum class SnapKind { Guide = 0, Label = 1, Element = 2 };

struct SnapTarget {
    double Position = 0;
    SnapKind Kind = SnapKind::Guide;
    // A running number over both lists in the order of collection.
    std::size_t Index = 0;
};

// x positions of vertical lines and y positions of horizontal ones.
struct SnapTargets {
    std::vector<SnapTarget> X;
    std::vector<SnapTarget> Y;
};

struct SnapMatch {
    double Offset = 0;
    bool Found = false;
    double Position = 0;
};

// A move's displacement after snapping, and the target each axis snapped to (the smart guides).
struct SnappedMove {
    double Dx = 0;
    double Dy = 0;
    std::optional<double> VerticalGuide;
    std::optional<double> HorizontalGuide;
};

class Snapping {
public:
    Snapping() = delete;

    static constexpr double ReachPixels = 6;
    static constexpr double PixelsPerMM = 3.7795275590551185;

    // Visible guides of `document` always; with `smart` also the label's edges and centres and
    // the drawn boxes of `elements` other than the selected, hidden and the label fill, a group
    // counting as one box. Boxes come from the ink of `scene`; an element without ink adds none.
    static SnapTargets Collect(const Core::Json& document, bool smart, const ElementList& elements,
        const std::set<std::string>& selected, const Tamsel::Scene* scene);

    // The nearest pair of candidate and target within reach at `zoom`: ties go to the lower kind,
    // then the earlier target, then the earlier candidate.
    static SnapMatch Snap(std::span<const double> candidates, std::span<const SnapTarget> targets, double zoom);

    // A move by (dx, dy) since the press: the drawn box's edges or centre snapped on each axis,
    // else the frames' left and top edges on whole millimetres. Unchanged without a drawn box.
    static SnappedMove Move(double dx, double dy, const std::optional<Core::MmRect>& drawnStart,
        const std::optional<Core::MmRect>& frameStart, const SnapTargets& targets, double zoom);
};

}
