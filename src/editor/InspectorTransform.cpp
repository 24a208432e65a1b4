// The inspector's position and size fields applied to elements.
#include "editor/InspectorTransform.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/EditorRounding.h"

#include <optional>

namespace Orvane::Editor {

using Core::Json;
using Core::ValueRules;

namespace {

constexpr double SmallestTypedSize = 0.1;

std::optional<double> Typed(const InspectorTransform::Values& values, std::string_view key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

// Checks the number as typed, before rounding. A size that was not typed passes, and a line may
// have 0 only when it is the sole element.
void CheckTypedSize(const std::optional<double>& size, bool singleLine)
{
    if (size && *size < SmallestTypedSize && !(singleLine && *size == 0)) {
        throw Tamsel::TamselError("EMPTY_GEOMETRY", "");
    }
}

}

void InspectorTransform::Apply(
    Json& target, const Json& source, const Core::MmRect& reference, std::size_t count, const Values& values)
{
    const std::optional<double> typedX = Typed(values, "object.xMM");
    const std::optional<double> typedY = Typed(values, "object.yMM");
    std::optional<double> typedW = Typed(values, "object.widthMM");
    std::optional<double> typedH = Typed(values, "object.heightMM");
    // With none of the four fields typed, the target stays untouched and the source is not read.
    if (!typedX && !typedY && !typedW && !typedH) {
        return;
    }
    // A missing or non-text kind becomes empty, so the special cases for lines and text do not
    // apply to it.
    const auto kindNode = source.find("kind");
    const std::string kind = kindNode != source.end() && kindNode->is_string() ? kindNode->get<std::string>() : "";
    const bool singleLine = count == 1 && kind == "line";
    CheckTypedSize(typedW, singleLine);
    CheckTypedSize(typedH, singleLine);

    const double nx = typedX.value_or(reference.x);
    const double ny = typedY.value_or(reference.y);
    if (count == 1) {
        // Comparing the two has_value results asks for exactly one typed size; when both are
        // typed, both are taken as they are.
        const bool followsProportions = Core::AuthoringValues::Flag(source, "keepAspect", false) && kind != "text"
            && kind != "line" && typedW.has_value() != typedH.has_value();
        if (followsProportions && typedW) {
            // The derived size is stored as if typed, so the writes below handle it too: for a 40
            // by 20 reference, a typed width of 60 gives height 30.
            typedH = reference.height * *typedW / reference.width;
        } else if (followsProportions) {
            typedW = reference.width * *typedH / reference.height;
        }
        // Only typed or derived fields are written, so the others keep their exact values without
        // being rounded.
        if (typedX) {
            target["xMM"] = EditorRounding::Hundredths(nx);
        }
        if (typedY) {
            target["yMM"] = EditorRounding::Hundredths(ny);
        }
        if (typedW) {
            target["widthMM"] = EditorRounding::Hundredths(*typedW);
        }
        if (typedH) {
            target["heightMM"] = EditorRounding::Hundredths(*typedH);
        }
        return;
    }

    // Several elements are scaled by a ratio to the reference, which needs a positive size, but
    // only on an axis whose size was typed.
    if ((typedW && !(reference.width > 0)) || (typedH && !(reference.height > 0))) {
        throw Tamsel::TamselError("EMPTY_GEOMETRY", "");
    }
    // An axis without a typed size keeps scale 1, so a typed position alone just shifts the
    // elements.
    const double sx = typedW ? *typedW / reference.width : 1.0;
    const double sy = typedH ? *typedH / reference.height : 1.0;
    // A typed width also moves elements, since their distance from the reference's left edge
    // scales: with reference x 10 and width 40, typing width 80 takes an element at x 20 to (20 -
    // 10) * 2 + 10 = 30. Reading from the source rather than the target keeps a second call from
    // scaling twice.
    if (typedX || typedW) {
        target["xMM"] = EditorRounding::Hundredths((ValueRules::N(source, "xMM") - reference.x) * sx + nx);
    }
    if (typedY || typedH) {
        target["yMM"] = EditorRounding::Hundredths((ValueRules::N(source, "yMM") - reference.y) * sy + ny);
    }
    // Each element keeps its share of the whole: at scale 2 a width of 5 becomes 10.
    if (typedW) {
        target["widthMM"] = EditorRounding::Hundredths(ValueRules::N(source, "widthMM") * sx);
    }
    if (typedH) {
        target["heightMM"] = EditorRounding::Hundredths(ValueRules::N(source, "heightMM") * sy);
    }
}

}
