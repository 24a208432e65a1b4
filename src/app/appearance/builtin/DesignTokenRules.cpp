// The elements that follow the design tokens directly, and the windows drawn in them.
#include "appearance/builtin/DesignTokenRules.h"

#include "appearance/builtin/BuiltInQuestion.h"

#include <algorithm>
#include <array>

namespace Tamsel::BuiltIn {
namespace {

using Token = std::optional<std::string_view>;

// Names are compared whole, so a new window follows the row rules of DesignWindowRows only once
// its exact name is added here.
constexpr std::array<std::string_view, 6> DesignWindows = {
    "new-label-wizard", "printers", "templates", "appearance", "shortcuts", "notices"};

// Counts inactive as selected. Rules that compare with selected and selectedHover themselves do
// not cover inactive.
bool SelectedOrInactive(std::string_view state)
{
    return Question::In(state, {"selected", "selectedHover", "inactive"});
}

bool Touched(std::string_view state)
{
    return state == "hover" || state == "pressed";
}

// Selected toggles and rows in the token windows: a soft fill with text in the soft accent.
Token SoftSelection(std::string_view part, bool withBorder)
{
    if (part == "backing" || (withBorder && part == "border")) {
        return "Soft";
    }
    if (part == "text" || part == "icon") {
        return "SoftText";
    }
    return std::nullopt;
}

// Cards and items on a field surface: a field-line border and the hover fill under the pointer.
Token FieldItem(std::string_view part, std::string_view state)
{
    if (part == "border") {
        return "FieldLine";
    }
    return Touched(state) ? "Hover" : "Field";
}

// The tests look at the part as well as the element, so a matching id with another part falls
// through to the next. An empty token hands the question to DesignWindowRows.
Token EditorChrome(const UiDescriptor& e, std::string_view part, std::string_view state)
{
    const bool backing = part == "backing";
    if (backing && (e.Id == "home.preview.backing" || e.Id == "data.preview.backing")) {
        return "Chrome";
    }
    if (e.Family == "separator" && backing) {
        return "Line";
    }
    if (e.Id == "editor.barcode.info.surface" && backing) {
        return "Field";
    }
    if (backing && Question::In(e.Id, {"editor.toolbar.root", "editor.toolbar.scroll", "editor.tabs.root"})) {
        return "Panel";
    }
    // These four take the soft look in their border too. For a part that SoftSelection does not
    // know, its empty answer is not returned at once, or the rest of this function would be
    // skipped.
    if (Question::In(e.Id, {"editor.toolbar.rulers", "editor.toolbar.grid", "editor.toolbar.left", "editor.toolbar.right"})
        && SelectedOrInactive(state)) {
        if (Token token = SoftSelection(part, true)) {
            return token;
        }
    }
    if (e.Role == "tabText" && part == "text") {
        return "Text";
    }
    if (backing && (e.Id == "editor.left.layers.well" || e.Id == "editor.left.layers.viewport")) {
        return "Panel";
    }
    return std::nullopt;
}

Token DesignWindowRows(const UiDescriptor& e, std::string_view part, std::string_view state)
{
    if (IsDesignWindow(e.Window)) {
        if (e.Family == "row" && SelectedOrInactive(state)) {
            if (Token token = SoftSelection(part, true)) {
                return token;
            }
        }
        // Selected and inactive rows never get this far with their backing, since SoftSelection
        // has answered it. Other states, such as disabled, get no token here.
        if (e.Family == "row" && part == "backing") {
            if (state == "normal") {
                return "Panel";
            }
            if (Touched(state)) {
                return "Hover";
            }
        }
        if (e.Family == "rowCaption" && part == "text" && (state == "selected" || state == "selectedHover")) {
            return "SoftText";
        }
    }
    // This stands outside the window test: a toggle without a role follows it in any window. Its
    // border gets no token here, as SoftSelection is asked without it.
    if (e.Family == "toggle" && e.Role.empty()) {
        if (SelectedOrInactive(state)) {
            if (Token token = SoftSelection(part, false)) {
                return token;
            }
        }
        if (part == "backing") {
            if (state == "normal") {
                return "Field";
            }
            if (Touched(state)) {
                return "Hover";
            }
        }
    }
    if ((e.Role == "sheetPlacedWell" || e.Role == "sheetListWell") && part == "backing") {
        return "Panel";
    }
    if (e.Role == "link" && part == "text") {
        // The accent invites a click: a disabled link is drawn in the disabled colour instead.
        return state == "disabled" ? "Disabled" : "Accent";
    }
    return std::nullopt;
}

// Takes no state, so a surface named here keeps its token when hovered, selected or disabled. A
// rule that must react to the state belongs in a function that receives it.
Token WindowSurfaces(const UiDescriptor& e, std::string_view part)
{
    const bool backing = part == "backing";
    if (e.Window == "appearance" && backing
        && Question::In(e.Id, {"appearance.root", "appearance.body.scroll", "appearance.groups.root",
                                 "appearance.groups.scroll", "appearance.catalogue.root", "appearance.catalogue.scroll",
                                 "appearance.palette.scroll", "appearance.properties.root",
                                 "appearance.properties.scroll"})) {
        return "Panel";
    }
    if (e.Window == "templates" && backing
        && Question::In(e.Role, {"templateSidebar", "templateList", "templateBody", "templateFooter"})) {
        return "Panel";
    }
    if (e.Id == "templates.preview" && backing) {
        return "Chrome";
    }
    // One condition gathers the wells, the column headers and the enclosure; the enclosure is then
    // picked out again as Field, the others being Panel.
    if (e.Window == "data" && backing
        && (e.Role == "dataColumnHeader" || e.Role == "dataColumnHeaderCenter"
            || Question::In(e.Id, {"data.datasets.well", "data.table.well", "data.mapping.well", "data.quantity.well",
                                     "data.configuration.enclosure"}))) {
        return e.Id == "data.configuration.enclosure" ? "Field" : "Panel";
    }
    if ((e.Id == "data.preview.well" || e.Id == "data.preview.backing") && backing) {
        return "Chrome";
    }
    // Rows with these roles are left out because this rule does not see the state: a selected row
    // would be painted Panel like one at rest.
    if (Question::In(e.Role, {"tableStripe", "tableHeader", "tableBase"}) && backing && e.Family != "row") {
        return "Panel";
    }
    if (e.Role == "tableHeader" && part == "text") {
        return "TextMuted";
    }
    if (e.Window == "data" && e.Role == "dataConfigurationRow" && backing) {
        return "Panel";
    }
    return std::nullopt;
}

Token DataItems(const UiDescriptor& e, std::string_view part, std::string_view state)
{
    const bool backingOrBorder = part == "backing" || part == "border";
    // FieldItem does not return an empty token, so the part test must come first; otherwise text
    // would be given the fill colour Field or Hover.
    if ((e.Id.starts_with("data.mapping.items.") || e.Id == "data.quantity.column") && backingOrBorder) {
        return FieldItem(part, state);
    }
    if (e.Id == "notices.text" && backingOrBorder) {
        return "Panel";
    }
    if (e.Role == "exportChoice" && backingOrBorder) {
        return FieldItem(part, state);
    }
    // Border and backing get the same token, so the outline merges with the fill. The icon is
    // answered first, or it would take the colour of the fill and vanish in it.
    if (e.Id == "data.actions.import" && (backingOrBorder || part == "icon")) {
        if (part == "icon") {
            return "Icon";
        }
        return Touched(state) ? "Hover" : "Panel";
    }
    if (e.Id.starts_with("data.datasets.items.") && e.Family == "row" && backingOrBorder) {
        if (SelectedOrInactive(state)) {
            return "Soft";
        }
        return Touched(state) ? "Hover" : "Panel";
    }
    return std::nullopt;
}

Token States(const UiDescriptor& e, std::string_view part, std::string_view state)
{
    if (part == "text" && (e.Role == "templateInvalid" || e.Role == "templateValid")) {
        return e.Role == "templateInvalid" ? "ErrorText" : "OkText";
    }
    if (e.Id == "editor.right.title.expand" && part == "text") {
        return "Accent";
    }
    // Comes after the earlier groups, so editor tab text keeps Text even when disabled, while a
    // disabled editor icon that no earlier rule claims becomes Disabled.
    if (e.Window == "editor" && state == "disabled" && (part == "icon" || part == "text")) {
        return "Disabled";
    }
    // Unlike a toggle, a selected button gets a border token, FieldLine, beside the soft fill and
    // text. Inactive is not included.
    if (e.Family == "button" && e.Role.empty() && (state == "selected" || state == "selectedHover")) {
        if (part == "border") {
            return "FieldLine";
        }
        if (Token token = SoftSelection(part, false)) {
            return token;
        }
    }
    if (e.Window == "home" && e.Role == "welcome" && (part == "backing" || part == "border")) {
        return FieldItem(part, state);
    }
    return std::nullopt;
}

}

// Asks the five groups in a fixed order and takes the first token, so an element named in
// EditorChrome wins over the broader role and state rules of States. An empty result means that no
// group claims the part, and the caller goes on to its own fixed colours.
std::optional<std::string_view> DesignToken(const UiDescriptor& element, std::string_view part, std::string_view state)
{
    if (Token token = EditorChrome(element, part, state)) {
        return token;
    }
    if (Token token = DesignWindowRows(element, part, state)) {
        return token;
    }
    if (Token token = WindowSurfaces(element, part)) {
        return token;
    }
    if (Token token = DataItems(element, part, state)) {
        return token;
    }
    return States(element, part, state);
}

bool IsDesignWindow(std::string_view window)
{
    return std::ranges::find(DesignWindows, window) != DesignWindows.end();
}

}
