// The element rules asked before the resolved reference: switches, the design tokens, the main
// layout's panels, the sheet panel, the canvas's service colours and the look of single windows.
#include "appearance/builtin/BuiltInColours.h"
#include "appearance/builtin/DesignTokenRules.h"
#include "appearance/builtin/ElementRules.h"
#include "appearance/builtin/SelectionRows.h"
#include "toolkit/colours/DesignTokens.h"

namespace Tamsel::BuiltIn {
namespace {

// Plain white controls of the light look: grey when disabled, blue-tinted under the pointer.
PaintValue PlainLightBacking(const Question& q)
{
    if (q.Disabled()) {
        return Hex("#F3F6F9");
    }
    if (q.State == "pressed") {
        return Hex("#ADD8FE");
    }
    return Hex(q.State == "hover" ? "#CAE7FC" : "#FFFFFF");
}

// Tells the large panels from the controls on them. In the editor an id prefix alone would match
// too much, as editor.left.sheet.format also starts with editor.left., so the prefix counts only
// with a matching role. The panel family is tested by the caller.
bool IsMainLayoutPanel(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Window == "home") {
        return q.IdIn({"home.root", "home.left", "home.right"});
    }
    if (e.Window != "editor") {
        return false;
    }
    return q.IdIn({"editor.root", "editor.left.root", "editor.right.root", "editor.tools.root"})
        || (q.IdStarts("editor.left.") && q.RoleIn({"body", "leftBody", "layerContainer"}))
        || (q.IdStarts("editor.inspector.") && q.RoleIn({"body", "inspectorBody"}))
        || (q.IdStarts("editor.right.lane") && e.Role == "inspectorBody");
}

Answer SwitchesTokensAndPanels(const Question& q)
{
    const UiDescriptor& e = q.Element;
    // Holds for every element in every theme, and no later rule in this chain can make a text
    // backing visible.
    if (q.Asks("textBacking", "visible")) {
        return Flag(false);
    }
    if (e.Window == "home" && e.Role == "welcome" && q.BorderVisible()) {
        return Flag(true);
    }
    if (e.Role == "link" && q.PartIn({"border", "backing"}) && q.Visible()) {
        return Flag(false);
    }
    // DesignToken yields only a name; the colour is looked up for the current theme here. Because
    // this returns, an element with a token never reaches the fixed colours below in a token
    // theme: the backing of editor.left.layers.well gets Panel even if its role is layerContainer.
    if (q.TokenTheme() && q.Colour()) {
        if (const auto token = DesignToken(e, q.Part, q.State)) {
            return PaintValue::Color(DesignTokens::Rgba(*token, q.Theme, 1.0));
        }
    }
    if (e.Family == "panel" && q.TokenTheme() && q.BackingColour() && IsMainLayoutPanel(q)) {
        return Hex(q.Dark() ? "#313841" : "#F9FDFF");
    }
    if (q.Light() && e.Id == "editor.tools.scroll" && q.BackingColour()) {
        return Hex("#F9FDFF");
    }
    if (q.Light() && q.IdStarts("editor.workspace.scroll") && q.RoleIn({"scrollHost", "scrollTrack"}) && q.BackingColour()) {
        return LightChrome();
    }
    // The extension has no colour of its own: a copy of the descriptor posing as the canvas
    // selection service is asked for ruler.backing, so that the extension follows the ruler. The
    // original element stays unchanged.
    if (e.Role == "rulerExtension" && q.BackingColour()) {
        UiDescriptor canvas = e;
        canvas.Family = "service";
        canvas.Id = "editor.canvas.selection";
        return q.Of(canvas, "ruler.backing", q.State);
    }
    // 25 / 255.0 is about 0.098; the .0 matters, since 25 / 255 in integers is 0. Dark is tested
    // first, so Gray only chooses between the two colours of the other themes.
    if (q.IdIn({"editor.left.divider", "editor.left.lane.divider", "editor.right.lane.divider"}) && q.BackingColour()) {
        return q.Dark() ? WhiteAt(25 / 255.0) : Hex(q.Gray() ? "#C8C8C8" : "#B8CCDC");
    }
    if (e.Role == "layerContainer" && q.BackingColour()) {
        return q.Dark() ? DarkSurface() : q.Gray() ? Hex("#FAFAFA") : LightSurface();
    }
    return std::nullopt;
}

// Branches settle single parts of an element and let its other questions fall through, so a border
// may be answered in one place and the matching fill further down. Where two branches match, the
// earlier one wins.
Answer DialogsAndSheetPanel(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Role == "exportChoice" && q.BorderVisible()) {
        return Flag(true);
    }
    if (e.Role == "productDialogBody" && q.BackingColour()) {
        return q.Dark() ? q.Palette("panel") : Hex("#FFFFFF");
    }
    // Only the resting fill is settled. A light button with this role then goes on to the general
    // rule for light buttons, which lists the role too: hovered, it gets #CAE7FC.
    if (e.Role == "productDialogSecondary") {
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.BackingColour() && q.State == "normal") {
            return q.Dark() ? q.Palette("field") : Hex("#FFFFFF");
        }
    }
    if ((q.IdStarts("data.mapping.items.") || e.Id == "data.quantity.column") && q.BackingColour()
        && q.StateIn({"normal", "hover"})) {
        return q.Dark() ? q.Palette("hover") : Hex(q.State == "hover" ? "#CAE7FC" : "#D6ECFF");
    }
    // An empty role means a plain button; buttons with roles other than these are passed over. The
    // reference window and the import button are kept out because this branch would answer before
    // the rules meant for them, giving import a white fill at rest instead of the blue of
    // DataWindow.
    if (q.Light() && e.Family == "button" && e.Window != "reference" && e.Id != "data.actions.import"
        && q.RoleIn({"", "productDialogSecondary", "importTransfer"})) {
        if (q.BackingColour()) {
            return q.Selected() ? Hex("#008EFF") : PlainLightBacking(q);
        }
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.BorderColour()) {
            return Hex(q.Disabled() ? "#DCE7EF" : "#ADD8FE");
        }
    }
    if (q.IdIn({"editor.left.sheet.format", "editor.left.sheet.prepare"})) {
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.Light() && q.BackingColour()) {
            return PlainLightBacking(q);
        }
        if (q.BorderColour()) {
            return q.Dark() ? q.Palette("borderSoft") : Hex(q.Gray() ? "#C8C8C8" : "#ADD8FE");
        }
    }
    if (e.Role == "header" && q.IdEnds(".header.backing")
        && (e.Window == "editor" || e.Id == "sheets.parameters.header.backing") && q.Asks("backing", "visible")) {
        return Flag(false);
    }
    // Hidden at rest only: hover, pressed and selected are not listed, so their visibility is left
    // to the rules asked later.
    if ((q.IdStarts("data.table.actions.") || q.IdIn({"data.preview.previous", "data.preview.next"}))
        && q.PartIn({"backing", "border"}) && q.Visible() && q.StateIn({"normal", "inactive", "disabled"})) {
        return Flag(false);
    }
    if (q.IdIn({"editor.left.sheet.portrait", "editor.left.sheet.landscape"})) {
        if (q.BorderVisible()) {
            return Flag(false);
        }
        // Selected states are kept out of the white fill, or the chosen orientation would look the
        // same as the other one.
        if (q.Light() && q.BackingColour() && !q.StateIn({"selected", "selectedHover", "inactive"})) {
            return PlainLightBacking(q);
        }
    }
    if (e.Id == "editor.left.sheet.orientation.enclosure") {
        if (q.Light() && q.BackingColour()) {
            return Hex("#FFFFFF");
        }
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.Dark() && q.BorderColour()) {
            return q.Palette("borderSoft");
        }
    }
    return std::nullopt;
}

// The selection frame and handles of the canvas, and its rulers.
Answer CanvasServiceColours(const Question& q)
{
    const UiDescriptor& e = q.Element;
    // The grid colours stand before the id test below because one of them belongs to another
    // element, editor.left.sheet.grid.paint.
    if (q.Light() && e.Id == "editor.canvas.selection" && q.Asks("grid", "color")) {
        return Hex("#EEF4F9");
    }
    if (q.Light() && e.Id == "editor.left.sheet.grid.paint" && q.Asks("grid", "color")) {
        return Hex("#D7E5EF");
    }
    if (e.Id != "editor.canvas.selection") {
        return std::nullopt;
    }
    if (q.FontSize()) {
        return Num(13);
    }
    if (!q.Colour()) {
        return std::nullopt;
    }
    if (q.Part == "locked") {
        return Hex(q.Dark() ? "#FF4245" : "#FF383C");
    }
    if (q.PartIn({"outline", "groupOutline", "handle.fill", "handle.stroke"})) {
        return Hex(q.Dark() ? "#30D158" : "#34C759");
    }
    // Ruler backing is held back from this block and takes the common fill at the end. Ruler parts
    // other than text, markers and edge share the last line, with 63 / 255.0, about 0.25, in the
    // dark look.
    if (q.Part.starts_with("ruler.") && q.Part != "ruler.backing") {
        if (q.Part == "ruler.text") {
            return q.Dark() ? WhiteAt(216 / 255.0) : Hex("#526473");
        }
        if (q.Part == "ruler.markers") {
            return q.Dark() ? WhiteAt(216 / 255.0) : Hex("#000000");
        }
        if (q.Part == "ruler.edge") {
            return q.Dark() ? WhiteAt(25 / 255.0) : Hex("#D7E5EF");
        }
        return q.Dark() ? WhiteAt(63 / 255.0) : Hex("#ADC9DE");
    }
    // The marquee border and the rotation guide lie over the white paper: the service colour's
    // accent, not the near-white of the rest.
    if (q.PartIn({"marquee.stroke", "rotation.guide", "rotation.pivot"})) {
        return std::nullopt;
    }
    // The fallback for each colour part not named above, ruler.backing among them; a new part that
    // needs a colour of its own must be tested before this line.
    return q.Dark() ? q.Palette("panel") : Hex("#F9FDFF");
}

Answer StatusTextsCaptionsAndFrames(const Question& q)
{
    const UiDescriptor& e = q.Element;
    // In a token theme the token lookup has already answered these two texts, with OkText and
    // ErrorText, so the fixed colours serve the remaining themes.
    if (e.Window == "templates" && q.TextColour()) {
        if (e.Role == "templateValid") {
            return Hex(q.Dark() ? "#30D158" : "#248A3D");
        }
        if (e.Role == "templateInvalid") {
            return Hex(q.Dark() ? "#FF4245" : "#BF3345");
        }
    }
    if (e.Id == "barcode-value.error" && q.TextColour()) {
        return Hex(q.Dark() ? "#F28B82" : "#D70015");
    }
    // Text and icon of a message share one colour. The fractions of the dark success colour are
    // the bytes 48, 209 and 88, the same as the #30D158 of templateValid above.
    if (q.RoleIn({"barcodeError", "barcodeWarning", "barcodeSuccess"}) && (q.TextColour() || q.IconColour())) {
        if (e.Role == "barcodeError") {
            return Hex(q.Dark() ? "#FF4245" : "#BF3345");
        }
        if (e.Role == "barcodeSuccess") {
            return q.Dark() ? Fractions(48 / 255.0, 209 / 255.0, 88 / 255.0, 1) : Hex("#237A50");
        }
        return q.Dark() ? Fractions(0.9753201603889465, 0.8013585209846497, 0.3325232267379761, 1) : Hex("#8A6500");
    }
    if (e.Window == "shortcuts" && e.Family == "row") {
        if (Answer row = SelectionRow(q, {{"selected", "inactive"}, {"hover", "pressed"}, RowTouchedFill(q), Transparent()})) {
            return row;
        }
    }
    if (e.Role == "windowCaption" && q.Property == "weight") {
        return Num(600);
    }
    if (q.IdIn({"editor.left.data.title", "editor.right.band"}) && q.FontWeight()) {
        return Num(600);
    }
    if ((e.Window == "symbol-name" || e.Window == "symbol-move") && e.Family == "button" && e.Role != "primary"
        && q.BorderVisible()) {
        return Flag(true);
    }
    if (q.IdIn({"home.recents.clear", "home.preview.reveal", "editor.left.sheet.orientation.enclosure"})
        && q.BorderVisible()) {
        return Flag(true);
    }
    return std::nullopt;
}

// The new-document dialog: its categories and carriers look like the reference's action buttons.
Answer NewDocumentWindow(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Window != "new-ziver") {
        return std::nullopt;
    }
    if (q.IdIn({"new-ziver.actions.new", "new-ziver.actions.cancel"}) && q.BorderVisible()) {
        return Flag(true);
    }
    const bool category = q.IdStarts("new-ziver.categories.") && e.Family == "row";
    const bool carrier = q.IdStarts("new-ziver.carrier.") && e.Family == "toggle";
    if ((category || carrier) && q.BackingColour() && q.State == "normal") {
        if (q.Dark()) {
            return q.Palette(category ? "row" : "field");
        }
        // Light themes borrow the resting look of a reference action button through an altered
        // copy. With its Window set to reference, the copy fails this function's window test and
        // is excluded from the light-button rule of DialogsAndSheetPanel, so neither answers for
        // it.
        UiDescriptor action = e;
        action.Window = "reference";
        action.Family = "button";
        action.Role = "action";
        return q.Of(action, q.Part, q.State);
    }
    return std::nullopt;
}

// The empty-list placeholders of the sheets and data windows: a muted icon, a larger title.
Answer EmptyPlaceholder(const Question& q)
{
    // Works on the id alone, so each caller tests its window first. With an id such as
    // sheets.empty.title the middle .empty. matches and the size is 14; ids with .empty. and
    // another ending get 12.
    if (!q.IdHas(".empty.")) {
        return std::nullopt;
    }
    if (q.IconColour()) {
        return q.Dark() ? q.Palette("secondary") : Hex("#475B6B");
    }
    if (q.FontSize()) {
        return Num(q.IdEnds(".title") ? 14 : 12);
    }
    return std::nullopt;
}

Answer SheetsWindow(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Window != "sheets") {
        return std::nullopt;
    }
    if (Answer placeholder = EmptyPlaceholder(q)) {
        return placeholder;
    }
    if (e.Id == "sheets.title.caption" && q.FontWeight()) {
        return Num(600);
    }
    if (e.Id == "sheets.pages.orientation.enclosure" && q.BorderVisible()) {
        return Flag(true);
    }
    if (e.Family == "row" && e.Role == "contentRow") {
        // Only rows under sheets.sources.items. have a fill at rest; other content rows are
        // transparent and show what lies beneath. Both fills are worked out before SelectionRow is
        // asked.
        const PaintValue rest = !q.IdStarts("sheets.sources.items.") ? Transparent()
            : q.Dark()                                                ? q.Palette("row")
                                                                      : LightSurface();
        const PaintValue touched = q.Dark() ? q.Palette("hover") : LightChrome();
        if (Answer row = SelectionRow(q, {{"selected", "inactive"}, {"hover", "pressed"}, touched, rest})) {
            return row;
        }
    }
    if (q.RoleIn({"sheetPlacedWell", "sheetListWell"}) && q.BorderVisible()) {
        return Flag(false);
    }
    if (q.IdIn({"sheets.actions.files", "sheets.actions.sources.clear", "sheets.actions.format"})) {
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.BackingColour() && q.State == "normal") {
            return q.Dark() ? q.Palette("field") : LightChrome();
        }
    }
    if ((q.RoleIn({"sheetBody", "sheetToolColumn"}) || e.Id == "sheets.preview.navigation") && q.BackingColour()) {
        return q.Dark() ? DarkSurface() : LightSurface();
    }
    if (e.Id == "sheets.grid.paint" && q.Asks("grid", "color")) {
        // 0.69990 is about 178.5 on a scale of 255, between two byte values, so no two-digit hex
        // channel could hold it exactly.
        return q.Dark() ? Fractions(0.6998965740203857, 0.6998965740203857, 0.6998965740203857, 1) : Hex("#DADADA");
    }
    return std::nullopt;
}

Answer DataLibrary(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Role == "dataConfigurationRow") {
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.BackingColour()) {
            return q.Dark() ? q.Palette("row") : Hex("#F7FDFF");
        }
        if (q.Light() && q.BorderColour()) {
            return Hex("#D5E7F5");
        }
    }
    if (e.Id == "document-templates.actions.add"
        || (q.IdStarts("document-templates.items.") && q.IdEnds(".show"))) {
        if (q.BorderVisible()) {
            return Flag(true);
        }
        if (q.BackingColour() && q.State == "normal") {
            return q.Dark() ? q.Palette("field") : Hex("#FFFFFF");
        }
    }
    if (e.Role == "dataLibraryHeader" && q.BackingColour()) {
        return q.Dark() ? DarkSurface() : LightSurface();
    }
    // Past this test only the listed roles remain, and the lines below tell them apart by
    // exclusion. A role added to the list without a case of its own would take the badge's fill in
    // dark themes and the sidebar's in light ones.
    if (!q.RoleIn({"dataLibrarySidebar", "dataLibraryResults", "dataLibraryBadge", "dataLibraryRow"})) {
        return std::nullopt;
    }
    if (q.BorderVisible()) {
        return Flag(false);
    }
    if (!q.BackingColour()) {
        return std::nullopt;
    }
    if (e.Role == "dataLibraryRow") {
        const bool selectedHover = q.State == "selectedHover";
        // Inactive shares the accent of selected, and only selectedHover has a different shade:
        // #0082EB against #008EFF in light themes.
        if (q.StateIn({"selected", "selectedHover", "inactive"})) {
            return q.Dark() ? q.Palette(selectedHover ? "selectionBlend10" : "accent") : Hex(selectedHover ? "#0082EB" : "#008EFF");
        }
        if (q.State == "pressed") {
            return q.Dark() ? q.Palette("pressed") : Hex("#ADD8FE");
        }
        if (q.State == "hover") {
            return q.Dark() ? q.Palette("hover") : Hex("#CAE7FC");
        }
        return q.Dark() ? q.Palette("row") : LightHeader();
    }
    if (q.Dark()) {
        return q.Palette(e.Role == "dataLibrarySidebar" ? "panel" : e.Role == "dataLibraryResults" ? "chrome" : "field");
    }
    return e.Role == "dataLibraryBadge" ? Hex("#FFFFFF") : LightSurface();
}

Answer DataWindow(const Question& q)
{
    const UiDescriptor& e = q.Element;
    if (e.Window != "data") {
        return std::nullopt;
    }
    if (e.Id == "data.title.caption" && q.FontWeight()) {
        return Num(600);
    }
    if (Answer placeholder = EmptyPlaceholder(q)) {
        return placeholder;
    }
    if (e.Id == "data.actions.import") {
        if (q.BackingColour()) {
            return q.Dark() ? q.Palette("accent") : Hex("#008EFF");
        }
        if (q.TextColour()) {
            return WhiteAt(1);
        }
    }
    if (q.IdIn({"data.actions.template", "data.actions.stored-template"}) && q.BorderVisible()) {
        return Flag(true);
    }
    // Matches by the end of the id, so a new well in this window gets this fill without being
    // listed. In a token theme data.table.well and the others named in WindowSurfaces have their
    // colour already.
    if (q.IdEnds(".well") && q.BackingColour()) {
        return q.Dark() ? q.Palette("chrome") : LightViewport();
    }
    if (q.IdStarts("data.datasets.items.") && e.Family == "row" && e.Role == "contentRow") {
        const PaintValue touched = q.Dark() ? q.Palette("hover") : LightChrome();
        // Returned even when empty, unlike in SheetsWindow, since no rule for this window follows.
        return SelectionRow(q, {{"selected", "inactive"}, {"hover", "pressed"}, touched, Transparent()});
    }
    return std::nullopt;
}

}

// The first rule that answers wins, so the order of the list matters: token colours come from the
// first entry and override the fixed colours of the seven after it. An empty result means that
// none of them settles the question.
Answer ElementRulesA(const Question& q)
{
    // FirstAnswer takes the count from the array, so a new rule needs only its name here, ahead of
    // the rules it should win over.
    static constexpr Rule Rules[] = {SwitchesTokensAndPanels, DialogsAndSheetPanel, CanvasServiceColours,
        StatusTextsCaptionsAndFrames, NewDocumentWindow, SheetsWindow, DataLibrary, DataWindow};
    return FirstAnswer(q, Rules);
}

}
