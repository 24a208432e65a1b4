// The Gray theme's own colours: neutral greys with the program's blue for focus and selection.
#include "appearance/GrayValues.h"

#include "appearance/BuiltInColours.h"

namespace Tamsel::BuiltIn {
namespace {

// Answers by part first, then by state, family or role, with the first matching test winning.
// GrayValue is the entry: text and icons go to ContentColour, focus, borders and separators are
// answered on the spot, and the backing of the listed interactive families goes to
// InteractiveBacking. What is left falls through to RoleSurface, so every question gets a colour.
// The asked property is not looked at here.
PaintValue ContentColour(const Question& q)
{
    const bool icon = q.Part == "icon";
    if (q.Disabled()) {
        return Hex(icon ? "#A0A0A0" : "#949494");
    }
    if (q.Selected()) {
        return Hex("#FFFFFF");
    }
    if (q.Element.Role == "secondary") {
        return Hex("#5B5B5B");
    }
    return Hex(icon ? "#303030" : "#000000");
}

// Steppers and disclosures keep the role's surface.
PaintValue InteractiveBacking(const Question& q)
{
    const std::string& family = q.Element.Family;
    if (q.Disabled()) {
        return Hex(family == "field" ? "#F0F0F0" : "#E7E7E7");
    }
    // A primary control shares the selected colours in each state but disabled, which was answered
    // above. Because this test precedes the inactive one, an inactive primary button stays #008EFF
    // instead of turning #DEDEDE.
    if (q.Selected() || q.Element.Role == "primary") {
        if (q.State == "pressed") {
            return Hex("#0075D6");
        }
        return Hex(q.StateIn({"hover", "selectedHover"}) ? "#0082EB" : "#008EFF");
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
    // At rest, rows, tabs, icons and icon toggles have no fill, so whatever lies beneath shows
    // through.
    return family == "button" || family == "toggle" ? Hex("#DEDEDE") : Transparent();
}

PaintValue RoleSurface(const Question& q)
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
    // An unlisted or empty role ends here as #FAFAFA.
    return Hex(q.Element.Role == "tableBase" ? "#FFFFFF" : "#FAFAFA");
}

}

PaintValue GrayValue(const Question& q)
{
    if (q.PartIn({"text", "icon"})) {
        return ContentColour(q);
    }
    if (q.Part == "focus") {
        return Hex("#008EFF");
    }
    if (q.Part == "border") {
        return Hex(q.Disabled() ? "#DFDFDF" : "#C8C8C8");
    }
    // Tested after the parts above, so a separator's border still gets the border colour.
    if (q.Element.Family == "separator") {
        return Hex("#DADADA");
    }
    if (q.Part == "backing" && q.FamilyIn({"row", "tab", "icon", "field", "button", "toggle", "iconToggle"})) {
        return InteractiveBacking(q);
    }
    return RoleSurface(q);
}

}
