// The generic overrides of part colours: toolbar icons, dimmed dark buttons, numeric fields, the
// welcome card, selected rows, dark captions, tabs, headers and the numeric field's halves.
#include "appearance/builtin/BuiltInColours.h"
#include "appearance/builtin/GenericDefaults.h"

namespace Tamsel::BuiltIn {
namespace {

// Adjusts the generic colour of a part after the defaults have chosen it. OverriddenColour carries
// one value through a run of separate tests without returning early, so several can apply to one
// question and the last assignment stands. Some helpers pick a fresh colour, while WithAlpha and
// NumericHalf can keep what they are given. These keys are shared by the disabled toolbar icon and
// the disabled dark text, each with the palette's "disabled" as the other argument.
constexpr std::string_view DisabledTextKeys = "TextFillColorDisabledBrush|SystemControlDisabledBaseMediumLowBrush";

PaintValue ToolbarIcon(const Question& q)
{
    // Disabled wins over off, and off over selected: a disabled, selected icon in a light theme is
    // "#9AAEBD", not white.
    if (q.Disabled()) {
        return q.Dark() ? q.Native(DisabledTextKeys, q.Palette("disabled")) : Hex("#9AAEBD");
    }
    if (q.Element.Role == "toolbarOff") {
        return q.Dark() ? q.Palette("secondary") : Hex("#475B6B");
    }
    if (q.Selected()) {
        return Hex("#FFFFFF");
    }
    return Hex(q.Dark() ? "#E0E1E2" : "#263D50");
}

PaintValue WithAlpha(const PaintValue& colour, double alpha)
{
    // A value without channels becomes an empty list, and a list shorter than four is passed on
    // without an alpha. The alpha is replaced, not multiplied: 0.5 becomes 0.72 when 0.72 is asked
    // for.
    std::vector<double> channels = colour.Rgba().value_or(std::vector<double> {});
    if (channels.size() >= 4) {
        channels[3] = alpha;
    }
    return PaintValue::Color(std::move(channels));
}

// Captions, fields and the layer list take the stock text colours of the dark theme.
bool TakesDarkStockText(const Question& q)
{
    const UiDescriptor& e = q.Element;
    // A selected row caption keeps the colour it came with, even when its id starts with
    // "editor.layers.".
    if (!q.Dark() || q.Part != "text" || (e.Family == "rowCaption" && q.Selected())) {
        return false;
    }
    return q.FamilyIn({"caption", "rowCaption", "field", "disclosure"}) || q.IdStarts("editor.layers.");
}

PaintValue DarkStockText(const Question& q)
{
    if (q.Disabled()) {
        return q.Native(DisabledTextKeys, q.Palette("disabled"));
    }
    if (q.Element.Role == "secondary") {
        return q.Native("TextFillColorSecondaryBrush|SystemControlForegroundBaseMediumBrush", q.Palette("secondary"));
    }
    return q.Native("TextFillColorPrimaryBrush|SystemControlForegroundBaseHighBrush", q.Palette("text"));
}

// The two halves of the numeric field's stepper.
PaintValue NumericHalf(const Question& q, PaintValue colour)
{
    const bool dark = q.Dark();
    if (q.Part == "backing") {
        if (q.State == "pressed") {
            return Hex(dark ? "#4A5665" : "#CDD5DE");
        }
        if (q.StateIn({"hover", "selectedHover"})) {
            return Hex(dark ? "#414C59" : "#E2E6EB");
        }
        return Hex(dark ? "#20252C" : "#FFFFFF");
    }
    if (q.Part == "icon") {
        const PaintValue icon = Hex(dark ? "#E0E1E2" : "#405365");
        return q.Disabled() ? WithAlpha(icon, 0.4) : icon;
    }
    // Parts other than backing and icon, such as text or focus, keep the incoming colour.
    return colour;
}

}

PaintValue OverriddenColour(const Question& q, PaintValue colour)
{
    const UiDescriptor& e = q.Element;
    const bool dark = q.Dark();
    if ((q.IdStarts("editor.toolbar.") || q.IdStarts("editor.tools.")) && q.Part == "icon") {
        colour = ToolbarIcon(q);
    }
    // Only the alpha changes, so the dimmed button keeps the fill chosen by the defaults.
    if (dark && q.Disabled() && e.Family == "button" && q.Part == "backing") {
        colour = WithAlpha(colour, 0.72);
    }
    if (e.Role == "numericField" && q.Part == "focus") {
        colour = q.Native("SystemControlHighlightAccentBrush|SystemControlHighlightAccentBrush",
            dark ? q.Palette("accent") : Hex("#008EFF"));
    }
    if (e.Role == "welcome" && q.Part == "backing" && q.State == "normal") {
        colour = dark ? q.Palette("row") : LightChrome();
    }
    // Must stay below the defaults' white for selected content, which it replaces with dark text
    // in the light theme to suit the pale row fill.
    if (q.RoleIn({"contentRow", "formatRow"}) && q.StateIn({"selected", "inactive"})) {
        if (q.Part == "backing") {
            colour = dark ? q.Palette("selectionSoft") : Hex("#C3E4FC");
        } else if (q.Part == "border") {
            colour = dark ? q.Palette("selectionBorder") : Hex("#008EFF");
        } else if (q.PartIn({"text", "icon"})) {
            colour = dark ? q.Palette("text") : Hex("#000000");
        }
    }
    if (e.Role == "numericDivider" && q.Part == "backing") {
        colour = Hex(dark ? "#414A55" : "#C4D6E5");
    }
    if (TakesDarkStockText(q)) {
        colour = DarkStockText(q);
    }
    // Has to follow the stock text step: a dark caption with the tabText role first gets the stock
    // colour, then white here.
    if (e.Role == "tabText" && q.Part == "text") {
        colour = Hex("#FFFFFF");
    }
    if (e.Role == "activeTab" && q.Part == "backing") {
        colour = dark ? q.Palette("accent") : Hex("#008EFF");
    }
    // Header content is see-through in every state, a menu heading only at rest.
    if ((e.Role == "headerContent" && q.Part == "backing")
        || (e.Role == "menuHeading" && q.Part == "backing" && q.State == "normal")) {
        colour = Transparent();
    }
    if (e.Role == "numericHalf") {
        // The moved colour is assigned straight back, so the return below reads a complete value.
        colour = NumericHalf(q, std::move(colour));
    }
    return colour;
}

}
