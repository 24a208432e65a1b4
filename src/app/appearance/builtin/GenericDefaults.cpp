// The generic built-in look: values by part, family, role, state and theme, for every element that
// no element rule names.
#include "appearance/builtin/GenericDefaults.h"

#include "appearance/builtin/BuiltInColours.h"

namespace Tamsel::BuiltIn {
namespace {

// Gives a value for any question, falling back to a fixed default where nothing matches.
// GenericDefault sorts the question by font property, then layout, then visibility, and treats the
// rest as a colour. PartColour sends text and icons to ContentColour and backings to Backing,
// which parts controls that react to state from plain surfaces chosen by role. The colour then
// passes through OverriddenColour, which has the last word.
PaintValue FontSize(const Question& q)
{
    const std::string& role = q.Element.Role;
    if (role == "symbolsTitle") {
        return Num(16);
    }
    if (q.RoleIn({"symbolsCount", "tableHeader"})) {
        return Num(12);
    }
    if (role == "title") {
        return Num(14.5);
    }
    if (q.RoleIn({"subtitle", "headerContent"}) || (role == "leftHeader" && !q.Dark())) {
        return Num(13.5);
    }
    return Num(13);
}

PaintValue FontWeight(const Question& q)
{
    if (q.Element.Role == "title") {
        return Num(600);
    }
    return Num(q.RoleIn({"group", "symbolsTitle"}) ? 500 : 400);
}

PaintValue LayoutMetric(const Question& q)
{
    // The property is the metric's name. An element without metrics, or without that one, gets 0
    // rather than an error.
    const auto& metrics = q.Element.Metrics;
    if (!metrics) {
        return Num(0);
    }
    const auto found = metrics->find(q.Property);
    return Num(found == metrics->end() ? 0 : found->second);
}

PaintValue Visibility(const Question& q)
{
    if (q.Part == "border") {
        // Inactive counts as selected, so the row keeps its outline in that state.
        const bool selectedRow = q.RoleIn({"contentRow", "formatRow"}) && q.StateIn({"selected", "inactive"});
        return Flag(selectedRow || q.Element.Family == "field");
    }
    // Reached for every part but the border: captions hide them all, other families show them all.
    return Flag(q.Element.Family != "caption");
}

PaintValue RoleSurface(const Question& q)
{
    const bool dark = q.Dark();
    // No role is named in more than one test, so the order of the tests does not matter. An empty
    // or unlisted role reaches the last line.
    if (q.RoleIn({"body", "leftBody", "tableBase", "tableStripe", "tableHeader"})) {
        return dark ? DarkSurface() : LightSurface();
    }
    if (q.Element.Role == "panel") {
        return dark ? q.Palette("panel") : LightSurface();
    }
    if (q.Element.Role == "inspectorBody") {
        return dark ? q.Palette("row") : LightSurface();
    }
    if (q.Element.Role == "panelSecondary") {
        return dark ? q.Palette("panelSecondary") : LightSurface();
    }
    if (q.RoleIn({"chrome", "workspace"})) {
        return dark ? q.Palette("chrome") : LightChrome();
    }
    if (q.Element.Role == "preview") {
        return dark ? q.Palette("chrome") : Hex("#ECF7FF");
    }
    if (q.RoleIn({"header", "leftHeader"})) {
        return dark ? DarkHeader() : LightHeader();
    }
    if (q.Element.Role == "viewport") {
        return dark ? DarkViewport() : LightViewport();
    }
    return dark ? q.Palette("field") : LightChrome();
}

// Blue fills of primary and selected controls, deeper under the pointer.
PaintValue LightFill(const Question& q)
{
    if (q.State == "pressed") {
        return Hex("#0075D6");
    }
    return Hex(q.StateIn({"hover", "selectedHover"}) ? "#0082EB" : "#008EFF");
}

PaintValue InteractiveBacking(const Question& q)
{
    const std::string& family = q.Element.Family;
    const bool dark = q.Dark();
    // The order of the tests sets the priority. A field returns first, so hover, pressed and
    // selected never change its backing. Disabled comes before primary, so a disabled primary
    // button in the light theme is "#F3F6F9", not blue.
    if (family == "field") {
        return dark ? q.Palette("field") : Hex(q.Disabled() ? "#F3F6F9" : "#FFFFFF");
    }
    if (q.Disabled()) {
        if (family == "icon" || family == "iconToggle") {
            return Transparent();
        }
        return dark ? q.Palette("row") : Hex("#F3F6F9");
    }
    if (q.Element.Role == "primary") {
        return dark ? q.Palette(q.State == "pressed" ? "pressed" : "accent") : LightFill(q);
    }
    if (q.Selected()) {
        if (!dark) {
            return LightFill(q);
        }
        // In Dark only an icon toggle changes when a selected control is hovered; the others stay
        // on the accent.
        return q.Palette(family == "iconToggle" && q.State == "selectedHover" ? "selectionBlend10" : "accent");
    }
    if (q.State == "inactive") {
        return dark ? q.Palette("row") : Hex("#E3EFFA");
    }
    if (q.State == "pressed") {
        return dark ? q.Palette("hover") : Hex("#ADD8FE");
    }
    if (q.State == "hover") {
        return dark ? q.Palette("hover") : Hex("#F1F8FE");
    }
    // At rest these four families let the surface behind show through. Buttons, toggles, steppers
    // and disclosures take their role's surface, so a light button without a listed role gets
    // LightChrome.
    return q.FamilyIn({"icon", "iconToggle", "row", "tab"}) ? Transparent() : RoleSurface(q);
}

PaintValue Backing(const Question& q)
{
    // A family missing from this list ignores state: its backing is the same when hovered, pressed
    // or disabled.
    const bool interactive = q.FamilyIn(
        {"row", "tab", "icon", "field", "button", "toggle", "stepper", "disclosure", "iconToggle"});
    return interactive ? InteractiveBacking(q) : RoleSurface(q);
}

PaintValue ContentColour(const Question& q)
{
    const bool icon = q.Part == "icon";
    const bool dark = q.Dark();
    // Tested before selection, as in InteractiveBacking, so a disabled primary button has grey
    // text on its grey fill instead of white.
    if (q.Disabled()) {
        return dark ? q.Palette("disabled") : Hex(icon ? "#94A8B8" : "#8D9DAA");
    }
    if (q.Selected() || q.Element.Role == "primary") {
        return Hex("#FFFFFF");
    }
    if (q.Element.Role == "secondary") {
        return dark ? q.Palette("secondary") : Hex("#475B6B");
    }
    return dark ? q.Palette("text") : Hex(icon ? "#233747" : "#000000");
}

PaintValue PartColour(const Question& q)
{
    const bool dark = q.Dark();
    if (q.PartIn({"text", "icon"})) {
        return ContentColour(q);
    }
    if (q.Part == "focus") {
        return dark ? q.Palette("accent") : Hex("#008EFF");
    }
    if (q.Part == "border") {
        return dark ? q.Palette("border") : Hex(q.StateIn({"hover", "selectedHover"}) ? "#A9D1F7" : "#ADD8FE");
    }
    // Comes after text, icon, focus and border, so a separator's own colour applies to its backing
    // and any other part.
    if (q.Element.Family == "separator") {
        return dark ? q.Native("SystemControlForegroundBaseLowBrush", q.Palette("border")) : Hex("#B8CCDC");
    }
    // An unknown part is transparent, so it paints nothing over what lies beneath.
    return q.Part == "backing" ? Backing(q) : Transparent();
}

}

PaintValue GenericDefault(const Question& q)
{
    if (q.Property == "family") {
        return PaintValue::Str("System");
    }
    // The font properties are matched whatever the part is, ahead of the layout test. A layout
    // metric named "size" or "weight" would therefore get the font's value, and its entry in
    // Metrics would not be read.
    if (q.Property == "size") {
        return FontSize(q);
    }
    if (q.Property == "weight") {
        return FontWeight(q);
    }
    if (q.Property == "italic") {
        return Flag(false);
    }
    if (q.Part == "layout") {
        return LayoutMetric(q);
    }
    if (q.Visible()) {
        return Visibility(q);
    }
    return OverriddenColour(q, PartColour(q));
}

}
