// One question to the built-in look, with the tests its rules are written in.
#pragma once

#include "appearance/builtin/CalibratedPalette.h"
#include "appearance/elements/PaintValue.h"
#include "appearance/elements/UiDescriptor.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {
class UiDefaults;
}

namespace Tamsel::BuiltIn {

// A rule's answer; none lets the next rule try.
using Answer = std::optional<PaintValue>;

// Every comparison is exact and case-sensitive.
struct Question {
    const UiDefaults& Defaults;
    const CalibratedPalette& Calibrated;
    const UiDescriptor& Element;
    const std::string& Theme;
    const std::string& Part;
    const std::string& State;
    const std::string& Property;

    bool Dark() const { return Theme == "Dark"; }
    bool Light() const { return Theme == "Light"; }
    bool Gray() const { return Theme == "Gray"; }
    // The two themes the design tokens know.
    bool TokenTheme() const { return Dark() || Light(); }

    bool Asks(std::string_view part, std::string_view property) const { return Part == part && Property == property; }
    bool Colour() const { return Property == "color"; }
    bool Visible() const { return Property == "visible"; }
    bool BackingColour() const { return Asks("backing", "color"); }
    bool BorderColour() const { return Asks("border", "color"); }
    bool TextColour() const { return Asks("text", "color"); }
    bool IconColour() const { return Asks("icon", "color"); }
    bool BorderVisible() const { return Asks("border", "visible"); }
    bool FontSize() const { return Asks("font", "size"); }
    bool FontWeight() const { return Asks("font", "weight"); }

    bool PartIn(std::initializer_list<std::string_view> parts) const { return In(Part, parts); }
    bool StateIn(std::initializer_list<std::string_view> states) const { return In(State, states); }
    bool Disabled() const { return State == "disabled"; }
    // "selected" or "selectedHover".
    bool Selected() const { return StateIn({"selected", "selectedHover"}); }
    // "hover" or "pressed".
    bool Touched() const { return StateIn({"hover", "pressed"}); }

    const std::string& Id() const { return Element.Id; }
    bool IdIn(std::initializer_list<std::string_view> ids) const { return In(Element.Id, ids); }
    bool IdStarts(std::string_view prefix) const { return Element.Id.starts_with(prefix); }
    bool IdEnds(std::string_view suffix) const { return Element.Id.ends_with(suffix); }
    bool IdHas(std::string_view text) const { return Element.Id.find(text) != std::string::npos; }
    bool RoleIn(std::initializer_list<std::string_view> roles) const { return In(Element.Role, roles); }
    bool FamilyIn(std::initializer_list<std::string_view> families) const { return In(Element.Family, families); }

    // The calibrated colour of that name.
    PaintValue Palette(std::string_view name) const { return Calibrated.Colour(name); }
    // The stock theme colour behind the keys, for this question's theme.
    PaintValue Native(std::string_view keys, const PaintValue& fallback) const;
    // The full built-in value (remapped to the tokens) of another element, same theme and property.
    PaintValue Of(const UiDescriptor& element, const std::string& part, const std::string& state) const;

    static bool In(std::string_view text, std::initializer_list<std::string_view> texts);
};

// A number, a flag.
inline PaintValue Num(double number) { return PaintValue::Num(number); }
inline PaintValue Flag(bool flag) { return PaintValue::Bool(flag); }

}
