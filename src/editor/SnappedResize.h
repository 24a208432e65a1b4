// One pointer move of a resize by a handle or a ruler marker: the moving edges on whole
// millimetres, the smart guide of each moving edge, and the corrections that put the drawn edge,
// not the frame, on the target it snapped to.
#pragma once

#include "core/measures/MmRect.h"
#include "editor/Snapping.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Orvane::Editor {

class EditorEngine;

struct ResizeGesture {
    std::uint64_t Token = 0;
    // 0-7 as EditorResizeGeometry numbers them; a ruler marker drags edge handles 4-7.
    int Handle = -1;
    Core::MmRect StartFrame;
    // The frames of the editable selected elements at the press, by id.
    std::map<std::string, Core::MmRect> StartFrames;
    // The whole selection scaled from its start frame (a marker drag of several or turned elements).
    bool GroupMode = false;
};

struct ResizeStep {
    // The engine took the preview.
    bool Accepted = false;
    std::optional<double> VerticalGuide;
    std::optional<double> HorizontalGuide;
};

class SnappedResize {
public:
    SnappedResize() = delete;

    static constexpr int Corrections = 4;

    // Previews the resize by (dx, dy) millimetres since the press. The corrections are worked out
    // on copies measured in scenes of the resized elements alone; the label is built once, for the
    // final preview.
    static ResizeStep Apply(EditorEngine& engine, const ResizeGesture& gesture, double dx, double dy, bool shift,
        const SnapTargets& targets, double zoom);
};

}
