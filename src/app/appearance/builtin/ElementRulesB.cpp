// The element rules asked after the resolved reference: the sheets window, the import dialogs, the
// data table's columns and rows, the templates list and the editor's sheet panel.
#include "appearance/builtin/BuiltInColours.h"
#include "appearance/builtin/ElementRules.h"
#include "appearance/builtin/SelectionRows.h"

namespace Tamsel::BuiltIn {
namespace {

// Answers appearance questions about particular elements of the sheets window, import dialogs,
// data table and templates. Each rule function tests the id, role, family, part or state from top
// to bottom and returns at the first match, or returns std::nullopt when it has nothing to say.
// ElementRulesB hands the five rules to FirstAnswer as one ordered array. The rules share no state
// and read only the question, so the order of the tests is what decides between overlapping cases.
Answer SheetsSurfaces(const Question& q)
{
    const UiDescriptor& e = q.Element;
    // Stands ahead of the role tests, so one of these ids keeps the dark viewport colour even if
    // its role is a well, which would otherwise give "chrome". In any state but normal the ids
    // fall through to the roles.
    if (q.Dark() && q.BackingColour() && q.State == "normal"
        && q.IdIn({"sheets.sources.well", "sheets.pages.well", "sheets.actions.files", "sheets.actions.sources.clear",
            "sheets.actions.format"})) {
        return DarkViewport();
    }
    const bool well = q.RoleIn({"sheetPlacedWell", "sheetListWell"});
    if ((well || q.RoleIn({"sheetBody", "sheetHeader", "sheetToolColumn"})) && q.BackingColour()) {
        if (e.Role == "sheetHeader") {
            return q.Dark() ? q.Palette("row") : LightHeader();
        }
        if (well) {
            return q.Dark() ? q.Palette("chrome") : LightViewport();
        }
        return q.Dark() ? q.Palette("panel") : LightSurface();
    }
    if (e.Id == "sheets.grid.paint" && e.Family == "sheetGrid" && q.Colour()) {
        if (q.PartIn({"selected", "focus", "badgeAuto"})) {
            return q.Dark() ? q.Palette("accent") : Hex("#008EFF");
        }
        if (q.Part == "blocked") {
            return q.Dark() ? q.Palette("secondary") : Hex("#475B6B");
        }
        if (q.Part == "badgeManual") {
            // The same in all themes: 174 / 255.0 is about 0.682, the fraction for the byte 174.
            return Fractions(174 / 255.0, 183 / 255.0, 193 / 255.0, 1);
        }
        if (q.Part == "badgeText") {
            return Hex("#FFFFFF");
        }
        // Every colour part not named above ends here, so a newly added part takes the line colour
        // instead of going unanswered.
        return q.Dark() ? q.Palette("border") : Hex("#DADADA");
    }
    if (well && q.BorderVisible()) {
        return Flag(true);
    }
    if (e.Role == "layerAccessory" && q.Asks("backing", "visible")) {
        return Flag(false);
    }
    return std::nullopt;
}

// The rows of the data table, the imported data and the column chooser.
Answer ListRows(const Question& q)
{
    const UiDescriptor& e = q.Element;
    // A column row is known by its id prefix alone. A selection cell needs the contentRow role,
    // the suffix and one of two prefixes: "data.table.items.4.selection" passes,
    // "data.table.items.4" does not.
    const bool columnRow = q.IdStarts("data-columns.items.");
    const bool selectionCell = e.Role == "contentRow" && q.IdEnds(".selection")
        && (q.IdStarts("data.table.items.") || q.IdStarts("imported-data.items."));
    if (!columnRow && !selectionCell) {
        return std::nullopt;
    }
    const PaintValue touched = q.Dark() ? q.Palette("hover") : Hex(q.Gray() ? "#D2D2D2" : "#CAE7FC");
    // Inactive goes in with selected, and pressed with hover. If SelectionRow has no answer, the
    // question goes on to the text test below.
    if (Answer row = SelectionRow(q, {{"selected", "inactive"}, {"hover", "pressed"}, touched, Transparent(), SelectionBorder::WhenSelected})) {
        return row;
    }
    // Only column rows get a text or icon colour here; selection cells and disabled rows are left
    // unanswered.
    if (columnRow && (q.TextColour() || q.IconColour()) && !q.Disabled()) {
        return q.Dark() ? q.Palette("text") : Hex("#000000");
    }
    return std::nullopt;
}

Answer ImportDialogs(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if ((e.Role == "importWindow" || e.Id == "data-columns.window.scroll") && q.BackingColour()) {
        return q.Dark() ? DarkSurface() : q.Gray() ? Hex("#FAFAFA") : LightSurface();
    }
    if (e.Role == "importPreviewViewport") {
        if (q.Visible()) {
            return Flag(true);
        }
        // The border is settled first because the colour test below names no part: whatever colour
        // question is left gets the surface.
        if (q.BorderColour()) {
            return Hex(q.Dark() ? "#474D55" : q.Gray() ? "#C8C8C8" : "#ADD8FE");
        }
        if (q.Colour()) {
            return q.Dark() ? DarkSurface() : LightSurface();
        }
    }
    if (e.Role == "importColumnWell") {
        if (q.Visible()) {
            return Flag(true);
        }
        if (q.BorderColour()) {
            return q.Dark() ? q.Palette("border") : Hex(q.Gray() ? "#DADADA" : "#D7E5EF");
        }
        if (q.Colour()) {
            return q.Dark() ? DarkViewport() : Hex("#FFFFFF");
        }
    }
    if (e.Role == "importColumnHeader" && q.BackingColour()) {
        return q.Dark() ? DarkViewport() : Hex("#FFFFFF");
    }
    if (e.Role == "paletteSlider") {
        if (q.BackingColour()) {
            // Both light themes share this blue-grey, as Gray is not told apart here.
            return q.Dark() ? q.Palette("border") : Hex("#B7CDDF");
        }
        if (q.IconColour()) {
            return q.Dark() ? q.Palette("text") : Hex("#4A5665");
        }
    }
    return std::nullopt;
}

// Covers the controls around the imported data. A role may answer some properties and leave
// others: the blocks have no closing return, so an unmatched question falls through to
// std::nullopt.
Answer DataConfiguration(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Role == "dataConfigurationSegment") {
        if (q.FontSize()) {
            return Num(13);
        }
        if (q.FontWeight()) {
            return Num(400);
        }
        if (q.BorderVisible()) {
            return Flag(false);
        }
        // Only the resting segment is coloured here; hover, pressed and selected go unanswered, so
        // this rule does not hide those changes of state.
        if (q.BackingColour() && q.State == "normal") {
            return q.Dark() ? q.Palette("hover") : LightSurface();
        }
    }
    if (e.Role == "dataConfigurationTrack" && q.PartIn({"backing", "border"}) && q.Visible()) {
        return Flag(false);
    }
    if (e.Role == "importColumnCount" && q.BackingColour()) {
        return q.Dark() ? q.Palette("field") : Hex(q.Gray() ? "#D2D2D2" : "#CAE7FC");
    }
    if (e.Role == "importTransfer") {
        if (q.BorderVisible()) {
            // An enabled transfer control shows its border in all themes and a disabled one hides
            // it, while the fill below is set for Dark alone.
            return Flag(!q.Disabled());
        }
        if (q.Dark() && q.BackingColour() && q.State == "normal") {
            return q.Palette("hover");
        }
    }
    if (q.RoleIn({"dataColumnHeader", "dataColumnHeaderCenter"}) && q.Part == "backing") {
        const bool centre = e.Role == "dataColumnHeaderCenter";
        if (q.Visible()) {
            // In Dark the centre header shows its backing and the plain one hides it; outside Dark
            // both show it. The colours below agree, as the plain dark header is also transparent.
            return Flag(!q.Dark() || centre);
        }
        if (q.Colour()) {
            if (q.Dark()) {
                return centre ? DarkSurface() : Transparent();
            }
            return q.Gray() ? Hex("#DEDEDE") : LightSurface();
        }
    }
    if (e.Role == "dataRowsViewport" && q.BackingColour()) {
        if (q.Dark()) {
            // Kept as fractions because they fall between byte steps: 0.17201760411262512 * 255 is
            // about 43.86, which a two-digit hex channel would round.
            return Fractions(0.17201760411262512, 0.1989520788192749, 0.23713019490242004, 1);
        }
        // The first channel is the largest single-precision value below 1, so an exact comparison
        // with pure white fails although the two look alike.
        return q.Gray() ? Hex("#F2F2F2") : Fractions(0.9999999403953552, 1, 1, 1);
    }
    return std::nullopt;
}

Answer TemplatesAndSheetPanel(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Id == "templates.fields.name" && q.PartIn({"backing", "border"}) && q.Visible()) {
        return Flag(false);
    }
    if (q.IdStarts("templates.items.") && e.Role == "formatRow") {
        const PaintValue touched = q.Dark() ? q.Palette("hover") : LightChrome();
        // Unlike the rows in ListRows, a selected template row is asked for without a border.
        if (Answer row = SelectionRow(
                q, {{"selected", "inactive"}, {"hover", "pressed"}, touched, Transparent(), SelectionBorder::Never})) {
            return row;
        }
    }
    if (e.Id == "templates.list.heading" && q.TextColour()) {
        // Asks again as a secondary text under another id, on a copy, so the element itself is
        // unchanged. The new id matters: with the old one, a question that came back to this rule
        // would match again without end.
        UiDescriptor heading = e;
        heading.Id = "template-heading-semantic";
        heading.Role = "secondary";
        return q.Of(heading, q.Part, q.State);
    }
    if (e.Id == "editor.left.sheet.used.header.backing" && q.BackingColour()) {
        // Every state except hover is see-through, pressed and selected included.
        if (q.State != "hover") {
            return Transparent();
        }
        return q.Dark() ? q.Palette("hover") : LightChrome();
    }
    if (q.IdStarts("editor.left.sheet.bottom.") && q.PartIn({"backing", "border"}) && q.Visible()) {
        return Flag(false);
    }
    if (q.RoleIn({"templateSidebar", "templateBody", "templateList", "templateFooter"}) && q.BackingColour()) {
        if (q.Dark()) {
            return q.Palette(e.Role == "templateList" ? "chrome" : "panel");
        }
        if (q.Gray()) {
            // Gray tells three surfaces apart: footer, list, and white for the sidebar and body.
            // The light theme below uses white for all four roles.
            return Hex(e.Role == "templateFooter" ? "#E9E9E9" : e.Role == "templateList" ? "#F2F2F2" : "#FFFFFF");
        }
        return Hex("#FFFFFF");
    }
    if (e.Role == "templateCount" && q.Part == "backing") {
        if (q.Visible()) {
            // Dark hides the count's backing and also makes its colour transparent below, so the
            // two answers must change together.
            return Flag(!q.Dark());
        }
        if (q.Colour()) {
            return q.Dark() ? Transparent() : Hex("#FFFFFF");
        }
    }
    if (e.Role == "templateCountText" && !q.Dark() && q.TextColour()) {
        return Hex(q.Disabled() ? "#949494" : "#000000");
    }
    if (e.Role == "templateCategory" && q.BackingColour() && q.State == "normal") {
        return q.Dark() ? q.Palette("row") : q.Gray() ? Hex("#F2F2F2") : LightChrome();
    }
    return std::nullopt;
}

}

Answer ElementRulesB(const Question& q)
{
    // A rule is asked only if it is listed here, as the functions are local to this file.
    static constexpr Rule Rules[] = {SheetsSurfaces, ListRows, ImportDialogs, DataConfiguration, TemplatesAndSheetPanel};
    return FirstAnswer(q, Rules);
}

}
