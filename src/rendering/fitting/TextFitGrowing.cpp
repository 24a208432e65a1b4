// Frames that size themselves ("frameAuto") grown to their text, away from their alignment anchor.
#include "rendering/fitting/TextFit.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "rendering/fitting/FitElementReads.h"
#include "rendering/fitting/FitUnits.h"
#include "rendering/text/TextElementReads.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
namespace Reads = Orvane::Rendering::TextElementReads;

// How much of the growth the frame's corner moves back: half about the centre, all of it from the
// far edge, none from the near edge.
double AnchorShare(bool rotated, const std::string& alignment, std::string_view centre, std::string_view far)
{
    // Half the growth on each side keeps the centre in place, which a rotated frame gets whatever
    // its alignment. An alignment that is neither the centre nor the far word counts as the near
    // edge.
    if (rotated || alignment == centre) {
        return 0.5;
    }
    return alignment == far ? 1.0 : 0.0;
}

void Grow(Json& element, TextShaper& shaper)
{
    const auto natural = TextFit::Size(shaper, element, ValueRules::S(element, "text"), TextFit::UnwrappedWidthMM);
    const double oldWidth = ValueRules::N(element, "widthMM");
    const double oldHeight = ValueRules::N(element, "heightMM");
    // A frame only grows: where the text needs less than the old side, the old side stays and the
    // shift below is 0.
    const double width = std::max(natural.width, oldWidth);
    const double height = std::max(natural.height, oldHeight);
    const bool rotated = FitElementReads::Rotated(element);
    const auto horizontal = Reads::StringOr(&element, "horizontalAlignment", "left");
    const auto vertical = Reads::StringOr(&element, "verticalAlignment", "top");
    // The shifts are zero or negative. A frame at x 10 growing from 20 to 26 mm moves to 7 when
    // centred, to 4 when right-aligned, and stays at 10 when left-aligned.
    const double dx = (oldWidth - width) * AnchorShare(rotated, horizontal, "center", "right");
    const double dy = (oldHeight - height) * AnchorShare(rotated, vertical, "middle", "bottom");
    const double x = FitUnits::RoundHundredths(ValueRules::N(element, "xMM") + dx);
    const double y = FitUnits::RoundHundredths(ValueRules::N(element, "yMM") + dy);
    element["xMM"] = x;
    element["yMM"] = y;
    element["widthMM"] = width;
    element["heightMM"] = height;
}

}

TextFit::DocumentPtr TextFit::GrowAuto(const DocumentPtr& document, TextShaper* shaper)
{
    const auto* elements = FitElementReads::Elements(document.get());
    if (shaper == nullptr || elements == nullptr) {
        return document;
    }
    // The copy is made at the first frame that has to grow, so a document without one is handed
    // back as the same pointer.
    std::shared_ptr<Json> grown;
    for (std::size_t index = 0; index < elements->size(); ++index) {
        const auto& element = (*elements)[index];
        // The object test must come first, as the other two read members. Cut comes last because
        // it lays out the text; it is also true for a text that cannot be laid out, so such a
        // frame goes to Grow too.
        if (!element.is_object() || !Orvane::Core::AuthoringValues::Flag(element, "frameAuto", false)
            || !Cut(element, *shaper)) {
            continue;
        }
        if (!grown) {
            grown = std::make_shared<Json>(*document);
        }
        // The loop reads the original and writes to the copy at the same index, so the given
        // document stays as it was.
        Grow((*grown)["elements"][index], *shaper);
    }
    return grown ? grown : document;
}

}
