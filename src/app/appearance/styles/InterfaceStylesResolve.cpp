// Style resolution: the user's own values, shared styles, groups, rows, inheritance and the
// built-in look, in that order of precedence.
#include "appearance/elements/ISelectableButton.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/elements/UiContracts.h"
#include "appearance/styles/InterfaceStyles.h"

#include <set>

namespace Tamsel {
namespace {

// Resolution through style owners and rows nests; stored catalogues could form a loop.
constexpr int MaxNesting = 8;
// Inherited looks at no more than this many ancestors: the 64th is still read and the 65th ends
// the walk.
constexpr std::size_t MaxAncestors = 64;

// The result points into the profile's own map and is null when the key is absent, so it must be
// used before the profile changes.
const PaintValue* ValueAt(const InterfaceProfile& profile, const std::string& key)
{
    const auto found = profile.Values.find(key);
    return found == profile.Values.end() ? nullptr : &found->second;
}

// Captions in rows of these two roles do not take the row's built-in look for a special state;
// ResolveIn gives them their own normal look when selected or inactive.
bool ContentRole(const std::string& role) { return role == "contentRow" || role == "formatRow"; }

}

// A caching front for ResolveIn. The second half of the pair is the Russian text that says where
// the value came from.
std::pair<PaintValue, std::string> InterfaceStyles::Resolve(
    const UiDescriptor& element, const std::string& part, const std::string& state, const std::string& property) const
{
    // A draft bypasses the cache in both directions: the cache is cleared for changes of the saved
    // profile, and a draft value stored here would outlive the preview.
    if (previewDraft_) {
        return ResolveIn(element, part, state, property, 0);
    }
    // Density is part of the cache key, so values kept for a normal and a compact window stand
    // side by side.
    const int density = DensityOf(element.Window);
    if (const ResolvedStyles::Resolution* kept = resolved_.Find(element, part, state, property, density)) {
        return *kept;
    }
    // A resolution inside this one (a control's state asked for its look) leaves this one's marks
    // as they were, and a failure leaves none.
    struct Resolving {
        // The two references must stay declared first: the initialisers below read the outer marks
        // through them, before the lines after this struct overwrite the members.
        const std::string*& window;
        bool& unkept;
        const std::string* outerWindow = window;
        bool outerUnkept = unkept;
        ~Resolving()
        {
            window = outerWindow;
            // The mark only spreads outwards. If an inner resolution could not be kept, the outer
            // one may rest on it and is not stored either.
            unkept = outerUnkept || unkept;
        }
    } resolving {resolvingWindow_, unkept_};
    resolvingWindow_ = &element.Window;
    unkept_ = false;
    auto resolution = ResolveIn(element, part, state, property, 0);
    // Only a result that depends on nothing beyond the cache key and the descriptor's fields is
    // stored.
    if (!unkept_) {
        resolved_.Store(element, part, state, property, density, resolution);
    }
    return resolution;
}

// The key holds the density of the asked element's window only. When a shared owner or a row lives
// in another window, that window's density goes unrecorded, so the result is marked as not to be
// kept.
int InterfaceStyles::ResolvingDensity(const std::string& windowId) const
{
    if (resolvingWindow_ && *resolvingWindow_ != windowId) {
        unkept_ = true;
    }
    return DensityOf(windowId);
}

// The first layer that answers wins, and later ones are not asked. Each step to an owner or a row
// raises the depth; at depth 8 those steps are skipped and the call ends with groups, inheritance
// or the built-in look, so a loop in the catalogue still gets an answer.
std::pair<PaintValue, std::string> InterfaceStyles::ResolveIn(const UiDescriptor& element, const std::string& part,
    const std::string& state, const std::string& property, int depth) const
{
    const InterfaceProfile& profile = ResolvingProfile();
    if (const PaintValue* own = ValueAt(profile, Key(theme_, element.Id, part, state, property))) {
        return {*own, "Локально: " + element.Id};
    }
    if (element.StyleOwner && depth < MaxNesting) {
        const UiDescriptor* owner = CatalogueEntry(*element.StyleOwner);
        // An owner that does not support the property is passed over. One that does settles the
        // matter, even with its built-in look, so the element's own group is then never reached.
        if (owner && UiContracts::Supports(*owner, part, property, state)) {
            auto [value, source] = ResolveIn(*owner, part, state, property, depth + 1);
            return {std::move(value), "Общий владелец: " + owner->Id + " · " + source};
        }
    }
    if (auto grouped = GroupValue(profile, element.Id, part, state, property)) {
        return {std::move(grouped->first), "Группа: " + grouped->second};
    }
    const UiDescriptor* row = element.Parent ? CatalogueEntry(*element.Parent) : nullptr;
    // An icon inside a selected row takes the row's text value, so that both change together. A
    // disabled icon keeps its own look.
    if (row && depth < MaxNesting && element.Role == "rowAccessory" && part == "icon" && state != "disabled"
        && row->Family == "row") {
        // Selection is live state of the view and no part of the cache key. The mark is set before
        // the check because an unselected row may be selected by the next call.
        unkept_ = true;
        const UiBinding* binding = Find(row->Id);
        const auto* button = binding ? dynamic_cast<const ISelectableButton*>(binding->View()) : nullptr;
        if (button && button->Selected()) {
            // The part changes from icon to text, and the row's current paint state replaces the
            // state that was asked for.
            auto [value, source] = ResolveIn(*row, "text", button->PaintState(), property, depth + 1);
            return {std::move(value), "От строки: " + row->Name + " · " + source};
        }
    }
    if (row && depth < MaxNesting && element.Family == "rowCaption" && part == "text"
        && (row->Family == "row" || row->Family == "tab") && UiContracts::Supports(*row, "text", property, state)) {
        auto [value, source] = ResolveIn(*row, part, state, property, depth + 1);
        // The source text is read as data here: a row answering with "Исходное" has only its
        // built-in look. Rewording the sources at the end of this method would change which branch
        // is taken.
        if (!source.starts_with("Исходное") || (state != "normal" && !ContentRole(row->Role))) {
            return {std::move(value), "Текст строки: " + row->Name + " · " + source};
        }
        if ((state == "selected" || state == "inactive") && ContentRole(row->Role)) {
            // For example, the caption of a selected contentRow with no selected text value of its
            // own resolves again as normal, which can still find the caption's own normal value or
            // an inherited one.
            return ResolveIn(element, part, "normal", property, depth + 1);
        }
    }
    // Only fonts and text pass down from parents, and only in the normal state. Field text in the
    // Light theme is left out and goes straight to the built-in value.
    const bool inherits = state == "normal"
        && (part == "font" || (part == "text" && !(theme_ == "Light" && element.Family == "field")));
    if (inherits) {
        if (auto inherited = Inherited(element, part, property)) {
            return *std::move(inherited);
        }
    }
    const bool compact = ResolvingDensity(element.Window) != 0;
    return {BaseValue(element, part, state, property),
        (compact ? "Базовое компактное оформление · " : "Исходное оформление · ") + element.Role};
}

// Membership is stored per theme, so an element may belong to one group in Dark and to another in
// Light. The values of a group with id g lie in the same map as element values, under the target
// "@g".
std::optional<std::pair<PaintValue, std::string>> InterfaceStyles::GroupValue(const InterfaceProfile& profile,
    const std::string& elementId, const std::string& part, const std::string& state, const std::string& property) const
{
    const auto member = profile.Membership.find(theme_ + "|" + elementId);
    if (member == profile.Membership.end()) {
        return std::nullopt;
    }
    const auto group = profile.Groups.find(member->second);
    if (group == profile.Groups.end()) {
        return std::nullopt;
    }
    const PaintValue* value = ValueAt(profile, Key(theme_, "@" + member->second, part, state, property));
    if (!value) {
        return std::nullopt;
    }
    return std::pair {*value, group->second.Name};
}

// The nearest ancestor with a saved value or a group value wins. Shared owners and built-in looks
// of ancestors are not consulted, so no result means that the profile says nothing along the
// chain.
std::optional<std::pair<PaintValue, std::string>> InterfaceStyles::Inherited(
    const UiDescriptor& element, const std::string& part, const std::string& property) const
{
    const InterfaceProfile& profile = ResolvingProfile();
    std::set<std::string> visited;
    std::optional<std::string> ancestor = element.Parent;
    // A failed insert means the chain has come back to an ancestor already seen, as in A, B, A,
    // and ends the walk.
    while (ancestor && visited.insert(*ancestor).second && visited.size() <= MaxAncestors) {
        if (const PaintValue* value = ValueAt(profile, Key(theme_, *ancestor, part, "normal", property))) {
            return std::pair {*value, "Родитель: " + *ancestor};
        }
        if (auto grouped = GroupValue(profile, *ancestor, part, "normal", property)) {
            return std::pair {std::move(grouped->first), "Группа родителя: " + grouped->second};
        }
        // An ancestor missing from the catalogue has had its saved values checked by now, but its
        // parent is unknown, so the walk stops.
        const UiDescriptor* entry = CatalogueEntry(*ancestor);
        if (!entry) {
            break;
        }
        ancestor = entry->Parent;
    }
    return std::nullopt;
}

// Compact windows change only font sizes and the spacing of inspector bodies. Other properties,
// and values the defaults call frozen, come back as in a normal window.
PaintValue InterfaceStyles::BaseValue(
    const UiDescriptor& element, const std::string& part, const std::string& state, const std::string& property) const
{
    PaintValue value = defaults_.Value(element, theme_, part, state, property);
    if (ResolvingDensity(element.Window) == 0 || defaults_.HasFrozen(element, theme_, part, state, property)) {
        return value;
    }
    if (part == "font" && property == "size") {
        return PaintValue::Num(element.Role == "title" ? 14 : 13);
    }
    // Both ends of the id must match, as in "editor.inspector.x.body". Layout properties not named
    // below fall through to the default value.
    if (part == "layout" && element.Id.starts_with("editor.inspector.") && element.Id.ends_with(".body")) {
        if (property == "gap") {
            return PaintValue::Num(4);
        }
        if (property == "paddingLeft" || property == "paddingRight") {
            return PaintValue::Num(8);
        }
        if (property == "paddingTop") {
            return PaintValue::Num(2);
        }
        if (property == "paddingBottom") {
            return PaintValue::Num(6);
        }
    }
    return value;
}

}
