// Text frames: the fitting pass installed in every edit, the frame mode the canvas shows and the
// object menu sets, and the shrink toggle of the inspector's text group.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/TextFrameFitting.h"

#include <set>

namespace Tamsel {

using Orvane::Core::AuthoringValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

void TamselShell::SetupTextFrames()
{
    author_.SetAfterEdit(TextFrameFitting(author_.Shaper()));
    // Two flags carry three cases: a text without the flag gives {true, false}, an automatic one
    // {true, true}, and anything that is not a visible text {false, false}.
    canvas_->FrameAuto = [this](const std::string& id) {
        const std::optional<bool> automatic = FrameAuto(id);
        return PaperCanvas::FrameMode {automatic.has_value(), automatic.value_or(false)};
    };
}

// No value means that the question does not apply (no such visible element, or not a text); false
// means a text whose frame is set by hand.
std::optional<bool> TamselShell::FrameAuto(const std::string& id) const
{
    const Orvane::Editor::ElementRef element = author_.VisibleElement(id);
    if (!element || ValueRules::S(*element, "kind") != "text") {
        return std::nullopt;
    }
    return AuthoringValues::Flag(*element, "frameAuto", false);
}

void TamselShell::SetFrameMode(bool automatic)
{
    // The ids are gathered before the edit because the selection is read from the editor, while
    // the change has to land in the document handed to Edit.
    std::set<std::string, std::less<>> targets;
    for (const Json& element : author_.Selection()) {
        if (ValueRules::S(element, "kind") == "text" && AuthoringValues::Editable(element)) {
            targets.insert(ValueRules::S(element, "id"));
        }
    }
    // Without a target no edit is started at all.
    if (targets.empty()) {
        return;
    }
    author_.Edit([&](Json& document) {
        for (Json& element : document["elements"]) {
            if (!targets.contains(ValueRules::S(element, "id"))) {
                continue;
            }
            if (automatic) {
                element["frameAuto"] = true;
            } else {
                // A missing flag is how manual mode is stored: FrameAuto reads absence as false.
                element.erase("frameAuto");
            }
        }
    });
}

}
