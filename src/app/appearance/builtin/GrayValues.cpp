// The Gray theme's own colours: neutral greys with the program's blue for focus and selection.
#include "appearance/builtin/GrayValues.h"

#include "appearance/builtin/BuiltInColours.h"
#include "appearance/builtin/ElementRules.h"

namespace Tamsel::BuiltIn {
namespace {

// Plain buttons and toggles show a selection softly, as in the other themes: their caption may stand
// beside the backing (switches) or on a field's plate (drop-downs), never on a fill.
bool SoftSelection(const Question& q)
{
    return q.StateIn({"selected", "selectedHover", "inactive"}) && q.Element.Role.empty()
        && q.FamilyIn({"button", "toggle"});
}

// Content on the blue fill: primary buttons and selections, but not the captions of check boxes,
// which only fill their box, nor steppers and disclosures, which keep the role's surface.
bool OnFill(const Question& q)
{
    if (q.Element.Role == "primary") {
        return true;
    }
    return q.Selected() && q.Element.Role != "checkbox" && !q.FamilyIn({"stepper", "disclosure"});
}

PaintValue GrayContentColour(const Question& q)
{
    const bool icon = q.Part == "icon";
    if (q.Disabled()) {
        return Hex(icon ? "#A0A0A0" : "#949494");
    }
    if (SoftSelection(q)) {
        return Hex("#0F5FB3");
    }
    if (OnFill(q)) {
        return Hex("#FFFFFF");
    }
    if (q.Element.Role == "link" && !icon) {
        return Hex("#0B62B8");
    }
    if (q.Element.Role == "secondary") {
        return Hex("#5B5B5B");
    }
    return Hex(icon ? "#303030" : "#000000");
}

// The blue of the fill, dark enough for white captions.
PaintValue Fill(const Question& q)
{
    if (q.State == "pressed") {
        return Hex("#1465B4");
    }
    return Hex(q.StateIn({"hover", "selectedHover"}) ? "#156CC0" : "#1673CC");
}

// Steppers and disclosures keep the role's surface.
PaintValue GrayInteractiveBacking(const Question& q)
{
    const std::string& family = q.Element.Family;
    if (q.Disabled()) {
        return Hex(family == "field" ? "#F0F0F0" : "#E7E7E7");
    }
    if (SoftSelection(q)) {
        return Hex("#DCEFFF");
    }
    if (q.Selected() || q.Element.Role == "primary") {
        return Fill(q);
    }
    if (q.State == "inactive") {
        return Hex("#DEDEDE");
    }
    if (q.State == "pressed") {
        return Hex("#C6C6C6");
    }
    if (q.State == "hover") {
        return Hex("#D2D2D2");
    }
    if (family == "field") {
        return Hex("#FFFFFF");
    }
    return family == "button" || family == "toggle" ? Hex("#DEDEDE") : Transparent();
}

PaintValue GrayRoleSurface(const Question& q)
{
    if (q.RoleIn({"header", "leftHeader"})) {
        return Hex("#DEDEDE");
    }
    if (q.RoleIn({"chrome", "tableHeader", "titleBackdrop"})) {
        return Hex("#E9E9E9");
    }
    if (q.RoleIn({"preview", "workspace"})) {
        return Hex("#ECECEC");
    }
    if (q.RoleIn({"viewport", "tableStripe"})) {
        return Hex("#F2F2F2");
    }
    // A scrolled area shows the surface it lies on, to its edges.
    if (q.RoleIn({"scrollHost", "scrollTrack"})) {
        return Transparent();
    }
    return Hex(q.Element.Role == "tableBase" ? "#FFFFFF" : "#FAFAFA");
}

}

PaintValue GrayValue(const Question& q)
{
    if (q.PartIn({"text", "icon"})) {
        return GrayContentColour(q);
    }
    if (q.Part == "focus") {
        return Hex("#008EFF");
    }
    if (q.Part == "border") {
        if (LoneOutline(q.Element) && !q.Disabled()) {
            return Hex("#8C8C8C");
        }
        return Hex(q.Disabled() ? "#DFDFDF" : "#C8C8C8");
    }
    if (q.Element.Family == "separator") {
        return Hex("#DADADA");
    }
    if (q.Part == "backing" && q.FamilyIn({"row", "tab", "icon", "field", "button", "toggle", "iconToggle"})) {
        return GrayInteractiveBacking(q);
    }
    return GrayRoleSurface(q);
}

}
