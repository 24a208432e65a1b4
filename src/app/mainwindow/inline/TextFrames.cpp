// Text frames: the fitting pass installed in every edit, the frame mode the canvas shows and the
// object menu sets.
#include "mainwindow/inline/TextFrames.h"

#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/StageEditor.h"
#include "editor/TextFrameFitting.h"
#include "mainwindow/ShellServices.h"

#include <set>

namespace Tamsel {

using Orvane::Core::AuthoringValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

TextFrames::TextFrames(ShellServices& services)
    : services_(services)
{
    StageEditor& author = services_.Author();
    author.SetAfterEdit(TextFrameFitting(author.Shaper()));
    // The callback holds this object, so the canvas must not ask after it is gone. The optional
    // becomes two flags: not a text gives false and false, a fixed frame true and false, an
    // automatic one true and true.
    services_.Canvas().FrameAuto = [this](const std::string& id) {
        const std::optional<bool> automatic = FrameAuto(id);
        return PaperCanvas::FrameMode {automatic.has_value(), automatic.value_or(false)};
    };
}

std::optional<bool> TextFrames::FrameAuto(const std::string& id) const
{
    const Orvane::Editor::ElementRef element = services_.Author().VisibleElement(id);
    if (!element || ValueRules::S(*element, "kind") != "text") {
        return std::nullopt;
    }
    // A text without the flag counts as fixed.
    return AuthoringValues::Flag(*element, "frameAuto", false);
}

void TextFrames::SetFrameMode(bool automatic)
{
    StageEditor& author = services_.Author();
    // The ids are gathered first because the edit changes the document's own elements, not the
    // ones the selection hands out.
    std::set<std::string, std::less<>> targets;
    for (const Json& element : author.Selection()) {
        if (ValueRules::S(element, "kind") == "text" && AuthoringValues::Editable(element)) {
            targets.insert(ValueRules::S(element, "id"));
        }
    }
    // Without a text to change no edit is started.
    if (targets.empty()) {
        return;
    }
    author.Edit([&](Json& document) {
        for (Json& element : document["elements"]) {
            if (!targets.contains(ValueRules::S(element, "id"))) {
                continue;
            }
            if (automatic) {
                element["frameAuto"] = true;
            } else {
                // Fixed is stored as the flag's absence, which FrameAuto reads back as false.
                element.erase("frameAuto");
            }
        }
    });
}

}
