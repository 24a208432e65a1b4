// The guides of a label document: lines across the label at a fixed x (vertical) or y, placed,
// moved and removed on the canvas.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <vector>

namespace Orvane::Editor {

struct GuideLine {
    std::string Id;
    // Anything but "vertical" is horizontal.
    bool Vertical = false;
    double PositionMM = 0;
};

class DocumentGuides {
public:
    DocumentGuides() = delete;

    // In document order; none when "guides" is not an array.
    static std::vector<GuideLine> Of(const Core::Json& document);
    // "guides" holds at least one guide.
    static bool Any(const Core::Json& document);
    static bool Visible(const Core::Json& document);
    static bool Locked(const Core::Json& document);

    // The end of a guide drag: the guide `id` moved to `positionMM`, or appended when the document
    // has none such; with `remove` taken out instead (a new one then adds nothing). The guides
    // become visible either way.
    static void Place(Core::Json& document, const GuideLine& guide, bool remove);
    // Takes the guide `id` out; false when there was none.
    static bool Remove(Core::Json& document, const std::string& id);
};

}
