/*
 * Derives what the authoring controls act on and show from the elements' JSON and the row key
 * alone, without state of its own. A selection is first narrowed to the elements a key applies to;
 * toggles then leave out the kinds that should not affect their look, and choices and segments
 * compare the values as shown. A toggle's look and the value its press writes come from the same
 * test, so the two cannot disagree. The pointers passed around stay the caller's.
 */
#include "mainwindow/inspector/InspectorControls.h"

#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "mainwindow/inspector/InspectorValues.h"

#include <algorithm>
#include <array>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// In this and the following tables the first entry also stands for an element that has no value,
// so reordering them changes what such an element shows.
constexpr std::array<InspectorOption, 3> StrokeStyleOptions {{
    {"solid", "Сплошная"}, {"dashed", "Штриховая"}, {"dotted", "Точечная"}}};
constexpr std::array<InspectorOption, 3> LineCapOptions {{
    {"butt", "Прямые"}, {"round", "Круглые"}, {"square", "Квадратные"}}};
constexpr std::array<InspectorOption, 3> LineJoinOptions {{
    {"miter", "Острые"}, {"round", "Круглые"}, {"bevel", "Скошенные"}}};
// The third string is the segment's icon; the menu tables above leave it empty.
constexpr std::array<InspectorOption, 4> HorizontalAlignmentOptions {{
    {"left", "Слева", "text-left"}, {"center", "По центру", "text-center"}, {"right", "Справа", "text-right"},
    {"justify", "По ширине", "text-justify"}}};
constexpr std::array<InspectorOption, 3> VerticalAlignmentOptions {{
    {"top", "Сверху", "align-top"}, {"middle", "Посередине", "align-middle"}, {"bottom", "Снизу", "align-bottom"}}};

// The view points into the element's own string, so it must not outlive the element or a change of
// its kind. A missing kind, or one that is not a string, reads as empty.
std::string_view InspectorKindOf(const Json& element)
{
    const auto kind = element.find("kind");
    return kind != element.end() && kind->is_string() ? std::string_view(kind->get_ref<const std::string&>())
                                                      : std::string_view();
}

// The first two tests only rule kinds out: a rectangle's "cornerRadiiLinked" and a text's "wraps"
// still have to pass the general check at the end. "shrinkToFit" is decided entirely by its own
// branch.
bool InspectorControlAppliesTo(const Json& element, std::string_view key)
{
    const std::string_view kind = InspectorKindOf(element);
    if (key == "cornerRadiiLinked" && kind != "rectangle") {
        return false;
    }
    if (key == "wraps" && kind != "text") {
        return false;
    }
    // Only a fixed frame shrinks its text: an automatic one takes the text's size.
    if (key == "shrinkToFit") {
        // A text without "frameAuto" counts as having a fixed frame.
        return kind == "text" && !Orvane::Core::AuthoringValues::Flag(element, "frameAuto", false);
    }
    return key == "locked" || key == "hidden" || key == "keepAspect" || InspectorApplies(kind, key);
}

// Text, line and two-dimensional targets that a toggle's look leaves out.
bool InspectorToggleIgnores(const Json& element, std::string_view key)
{
    const std::string_view kind = InspectorKindOf(element);
    return (key == "keepAspect" && (kind == "text" || kind == "line"))
        || (key == "showHumanReadable" && Orvane::Core::DocumentValues::Matrix(kind));
}

// The value as a choice shows it: its string, or when it has none what the element is drawn with,
// which is the first option; a font key without a value shows empty.
std::string InspectorShownValue(const Json& element, std::string_view key)
{
    // A value of another type is treated like a missing one, so a null "lineCap" shows as "butt".
    const auto found = element.find(std::string(key));
    if (found != element.end() && found->is_string()) {
        return found->get<std::string>();
    }
    const auto options = InspectorOptions(key);
    return options.empty() ? std::string() : std::string(options.front().value);
}

// Whether the targets show one value; false for none.
bool InspectorShownSame(const std::vector<const Json*>& targets, std::string_view key)
{
    // Shown values are compared, not stored ones: a line without "lineCap" and one with "butt"
    // agree. The check for none comes first because all_of is true for an empty list.
    return !targets.empty() && std::all_of(targets.begin(), targets.end(), [&](const Json* element) {
        return InspectorShownValue(*element, key) == InspectorShownValue(*targets.front(), key);
    });
}

}

std::span<const InspectorOption> InspectorOptions(std::string_view key)
{
    if (key == "strokeStyle") {
        return StrokeStyleOptions;
    }
    if (key == "lineCap") {
        return LineCapOptions;
    }
    if (key == "lineJoin") {
        return LineJoinOptions;
    }
    if (key == "horizontalAlignment") {
        return HorizontalAlignmentOptions;
    }
    if (key == "verticalAlignment") {
        return VerticalAlignmentOptions;
    }
    // Font keys end here as well; the empty span is what makes a font without a value show as
    // empty text.
    return {};
}

std::vector<const Json*> InspectorControlTargets(const std::vector<const Json*>& elements, std::string_view key)
{
    std::vector<const Json*> targets;
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(targets),
        [key](const Json* element) { return InspectorControlAppliesTo(*element, key); });
    return targets;
}

bool InspectorToggleValue(const Json& element, std::string_view key)
{
    // These three read as on when the element lacks them, every other key as off: without
    // "strokeEnabled" an outline shows on, without "locked" an element shows unlocked.
    const bool drawnOn = key == "wraps" || key == "strokeEnabled" || key == "cornerRadiiLinked";
    return Orvane::Core::AuthoringValues::Flag(element, key, drawnOn);
}

std::vector<const Json*> InspectorToggleCounted(const std::vector<const Json*>& targets, std::string_view key)
{
    std::vector<const Json*> counted;
    std::copy_if(targets.begin(), targets.end(), std::back_inserter(counted),
        [key](const Json* element) { return !InspectorToggleIgnores(*element, key); });
    return counted;
}

InspectorToggleState InspectorToggleShown(const std::vector<const Json*>& targets, std::string_view key)
{
    const std::vector<const Json*> shown = InspectorToggleCounted(targets, key);
    // With nothing counted the next value would be off, and the line below would turn that into a
    // toggle shown on; the default state keeps it disabled and off instead.
    if (shown.empty()) {
        return {};
    }
    // On is the reverse of what a press would write. With two of three elements locked, the press
    // writes true, so the toggle is off, and since some are on it is mixed.
    const bool on = !InspectorToggleNext(shown, key);
    const bool anyOn = std::any_of(shown.begin(), shown.end(),
        [key](const Json* element) { return InspectorToggleValue(*element, key); });
    return {.enabled = true, .on = on, .mixed = anyOn && !on};
}

bool InspectorToggleNext(const std::vector<const Json*>& targets, std::string_view key)
{
    const std::vector<const Json*> counted = InspectorToggleCounted(targets, key);
    // With nothing counted all_of holds and the answer is off. Counting a list that was counted
    // already leaves it as it is, so callers may pass either.
    return !std::all_of(counted.begin(), counted.end(),
        [key](const Json* element) { return InspectorToggleValue(*element, key); });
}

QString InspectorChoiceText(const std::vector<const Json*>& targets, std::string_view key)
{
    if (targets.empty()) {
        return QStringLiteral("—");
    }
    if (!InspectorShownSame(targets, key)) {
        return QStringLiteral("Разные значения");
    }
    const std::string value = InspectorShownValue(*targets.front(), key);
    const auto options = InspectorOptions(key);
    // The options are searched by stored value. A font name finds none, as its key has no options,
    // and is shown as it stands.
    const auto option = std::find_if(options.begin(), options.end(),
        [&value](const InspectorOption& candidate) { return candidate.value == value; });
    return QString::fromStdString(option != options.end() ? std::string(option->caption) : value);
}

std::optional<std::string> InspectorSegmentValue(const std::vector<const Json*>& targets, std::string_view key)
{
    // This also catches an empty list, so front() below has an element to read. The value returned
    // need not be among the row's options.
    if (!InspectorShownSame(targets, key)) {
        return std::nullopt;
    }
    return InspectorShownValue(*targets.front(), key);
}

std::string InspectorStartingFace(const std::vector<std::string>& faces, const std::string& family)
{
    // The comparison is case-sensitive and takes the first match: "X Bold", "X Regular" gives "X
    // Regular", while "X Bold", "X Italic" falls back to "X Bold".
    const auto regular = std::find_if(faces.begin(), faces.end(), [](const std::string& face) { return face.ends_with("Regular"); });
    if (regular != faces.end()) {
        return *regular;
    }
    return faces.empty() ? family : faces.front();
}

}
