// The element rules asked after the Gray theme's own colours: the title backdrops, check boxes,
// cards, the sheet grids, the canvas's service colours and the scroll bars.
#include "appearance/builtin/BuiltInColours.h"
#include "appearance/builtin/ElementRules.h"
#include "appearance/builtin/SelectionRows.h"

namespace Tamsel::BuiltIn {
namespace {

Answer BackdropsAndCards(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if ((e.Id == "editor.toolbar.root" || e.Role == "titleBackdrop") && q.BackingColour()) {
        return q.Dark() ? q.Palette("chrome") : q.Gray() ? Hex("#E9E9E9") : LightChrome();
    }
    if (e.Role == "checkbox" && q.Part == "text") {
        UiDescriptor plain = e;
        plain.Role.clear();
        return q.Of(plain, q.Part, q.Disabled() ? "disabled" : "normal");
    }
    if (LoneOutline(e) && q.BorderColour() && !q.Disabled()) {
        return Hex(q.Dark() ? "#7D8692" : "#7C93A8");
    }
    // A checked box (and an on switch) in Dark: a shade lighter than the buttons' fill, so that the box
    // stands out from the dark surfaces while its white mark, thin and smoothed, keeps 3:1. The other
    // themes' fill does both.
    if (e.Role == "checkbox" && q.Dark() && q.BackingColour() && q.Selected()) {
        return Hex("#2D7DD2");
    }
    if (e.Role == "documentCard") {
        const PaintValue touched = q.Dark() ? q.Palette("hover") : Hex("#F1F8FE");
        const PaintValue rest = q.Dark() ? q.Palette("row") : LightHeader();
        if (Answer card = SelectionRow(q, {{"selected", "selectedHover", "inactive"}, {"hover"}, touched, rest})) {
            return card;
        }
        if (q.TextColour() || q.IconColour()) {
            return q.Dark() ? q.Palette("text") : Hex("#000000");
        }
    }
    if (e.Role == "symbolCard") {
        const PaintValue touched = q.Dark() ? q.Palette("hover") : Hex("#F1F8FE");
        const PaintValue rest = q.Dark() ? q.Palette("row") : LightChrome();
        if (Answer card = SelectionRow(q, {{"selected", "selectedHover", "inactive"}, {"hover", "pressed"}, touched, rest})) {
            return card;
        }
        if (q.TextColour()) {
            if (q.Disabled()) {
                return q.Dark() ? q.Palette("disabled") : Hex("#8D9DAA");
            }
            return q.Dark() ? q.Palette("text") : Hex("#000000");
        }
    }
    return std::nullopt;
}

// "#008EFF30" is read alpha first: the selection of these grids is invisible.
Answer SheetGrids(const Question& q)
{
    if (q.Element.Family != "sheetGrid") {
        return std::nullopt;
    }
    if (q.Visible()) {
        return Flag(true);
    }
    if (q.Part == "selected") {
        return Hex("#008EFF30");
    }
    if (q.Part == "focus") {
        return Hex("#008EFF");
    }
    if (q.Part == "blocked") {
        return Hex("#80808070");
    }
    return Hex(q.Dark() ? "#748090" : "#DADADA");
}

// The canvas's selection, guides, rulers and grid of any element of the service family.
Answer ServiceColours(const Question& q)
{
    if (q.Element.Family != "service") {
        return std::nullopt;
    }
    if (q.Visible() && !q.PartIn({"groupOutline", "marquee.fill"})) {
        return Flag(true);
    }
    if (q.Visible()) {
        return Flag(false);
    }
    if (q.Part.starts_with("ruler.")) {
        if (q.Part == "ruler.backing") {
            return q.Dark() ? q.Palette("chrome") : Hex(q.Gray() ? "#FAFAFA" : "#E3EFFA");
        }
        if (q.Part == "ruler.text") {
            return q.Dark() ? q.Palette("text") : Hex("#666666");
        }
        return q.Dark() ? q.Palette("border") : Hex("#BDBDBD");
    }
    if (q.Part == "grid") {
        return Fractions(0.68, 0.68, 0.68, 0.16);
    }
    if (!q.Colour()) {
        return std::nullopt;
    }
    if (q.Part == "handle.fill") {
        return Hex("#FFFFFF");
    }
    if (q.Part == "marquee.fill") {
        return Fractions(0, 0.56, 1, 0.14);
    }
    return Hex(q.Part == "locked" || q.State == "inactive" ? "#8D9DAA" : "#008EFF");
}

Answer ScrollBars(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (q.RoleIn({"scrollHost", "scrollTrack"}) && q.Colour()) {
        return Transparent();
    }
    if (e.Role == "scrollThumb" && q.Colour()) {
        if (!q.Dark()) {
            return Hex(q.Touched() ? "#82B4DB" : "#ADC9DE");
        }
        return q.Native(q.Touched() ? "ScrollBarThumbFillColorPointerOverBrush|SystemControlForegroundBaseMediumBrush"
                                    : "ScrollBarThumbFillColorBrush|SystemControlForegroundBaseMediumLowBrush",
            q.Palette("secondary"));
    }
    return std::nullopt;
}

}

bool LoneOutline(const UiDescriptor& element)
{
    return element.Role == "checkbox";
}

Answer ElementRulesC(const Question& q)
{
    static constexpr Rule Rules[] = {BackdropsAndCards, SheetGrids, ServiceColours, ScrollBars};
    return FirstAnswer(q, Rules);
}

}
