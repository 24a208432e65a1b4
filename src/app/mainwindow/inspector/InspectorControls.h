// What the inspector's authoring controls act on and show: the elements a control changes, a
// toggle's state, a choice's caption, the selected segment and the face a new font family starts on.
#pragma once

#include "core/json/JsonFwd.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct InspectorOption {
    std::string_view value;
    std::string_view caption;
    // The icon of a segment; empty for a menu choice.
    std::string_view icon = {};
};

// The options of a choice or segment row; empty for any other key.
std::span<const InspectorOption> InspectorOptions(std::string_view key);

// Of the elements (the eligible selection, or the whole selection for locking and hiding), those the
// control of the key acts on: the kinds that edit the key, every kind for locking, hiding, proportions
// and rotation; linked radii only on rectangles and wrapping only on texts.
std::vector<const Orvane::Core::Json*> InspectorControlTargets(
    const std::vector<const Orvane::Core::Json*>& elements, std::string_view key);

// A toggle's value in an element: its boolean, or what the element draws with when it is missing.
bool InspectorToggleValue(const Orvane::Core::Json& element, std::string_view key);

struct InspectorToggleState {
    bool enabled = false;
    bool on = false;
    // Some target has it on while the toggle is not on.
    bool mixed = false;
};

// The targets a toggle counts: proportions leave texts and lines out, the caption two-dimensional
// codes, which have none.
std::vector<const Orvane::Core::Json*> InspectorToggleCounted(
    const std::vector<const Orvane::Core::Json*>& targets, std::string_view key);

// The toggle as it shows over the targets it counts.
InspectorToggleState InspectorToggleShown(const std::vector<const Orvane::Core::Json*>& targets, std::string_view key);

// The value a press writes: off when every counted target has it on, else on; so a press always
// turns the toggle as shown.
bool InspectorToggleNext(const std::vector<const Orvane::Core::Json*>& targets, std::string_view key);

// A choice or font button's text: the option's caption (the value itself when no option has it) when
// the targets agree, "Разные значения" when they differ, "—" with none. A choice missing in an
// element counts as the first option, which it is drawn with.
QString InspectorChoiceText(const std::vector<const Orvane::Core::Json*>& targets, std::string_view key);

// The segment to show selected: the targets' common value, none when they differ or there are none.
std::optional<std::string> InspectorSegmentValue(const std::vector<const Orvane::Core::Json*>& targets, std::string_view key);

// The face a family starts on: the first whose name ends with "Regular", else the first, else the
// family's own name.
std::string InspectorStartingFace(const std::vector<std::string>& faces, const std::string& family);

}
