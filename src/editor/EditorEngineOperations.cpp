// Operations on the selected elements: properties, text styles, duplicates, deletion, groups,
// lock and hide, stacking order, nudging, rotating and scaling.
#include "editor/EditorEngine.h"

#include "core/document/AuthoringValues.h"
#include "core/json/ValueRules.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "editor/EditorRounding.h"
#include "editor/GroupRenumbering.h"

#include <algorithm>
#include <set>

namespace Orvane::Editor {

using Core::Json;
using Core::ValueRules;

namespace {

// A missing kind or one that is not text gives an empty string, so callers can compare without
// checking first.
std::string KindOf(const Json& element)
{
    const auto kind = element.find("kind");
    return kind != element.end() && kind->is_string() ? kind->get<std::string>() : std::string();
}

// Tells whether the element's kind lists the key among its authoring fields.
bool OffersKey(const Json& element, std::string_view key)
{
    const auto fields = Core::AuthoringValues::Fields(KindOf(element));
    return std::find(fields.begin(), fields.end(), key) != fields.end();
}

// A missing or null rotation counts as 0.
double RotationOf(const Json& element)
{
    const auto found = element.find("rotation");
    return found == element.end() || found->is_null() ? 0.0 : ValueRules::N(element, "rotation");
}

// Entries that are not objects or have no text ID never match, so callers can run over the array
// without checks of their own.
bool HasId(const Json& element, const std::set<std::string, std::less<>>& ids)
{
    if (!element.is_object()) {
        return false;
    }
    const auto id = element.find("id");
    return id != element.end() && id->is_string() && ids.contains(id->get_ref<const std::string&>());
}

// Moves the elements with the ids out of the array, in order, and gives them back.
std::vector<Json> TakeOut(Json& elements, const std::set<std::string, std::less<>>& ids)
{
    // The elements come out in document order, whatever the order of the IDs, and that keeps their
    // stacking among themselves.
    std::vector<Json> taken;
    Json kept = Json::array();
    for (Json& element : elements) {
        if (HasId(element, ids)) {
            taken.push_back(std::move(element));
        } else {
            kept.push_back(std::move(element));
        }
    }
    elements = std::move(kept);
    return taken;
}

}

// Applies the mutation to the elements with these IDs in one commit. Positions are found
// beforehand, so the mutation may change an element but must not add, remove or move any.
void EditorEngine::EditIds(const std::vector<std::string>& ids, const ElementMutation& mutation)
{
    const std::set<std::string, std::less<>> targets(ids.begin(), ids.end());
    CancelGesture(false);
    // The list may name more than really changes, as a mutation such as Property's can skip an
    // element it was given.
    std::vector<std::size_t> touched;
    const Json& document = RequireCurrentDocument();
    if (const auto elements = document.find("elements"); elements != document.end() && elements->is_array()) {
        for (std::size_t position = 0; position < elements->size(); ++position) {
            if (HasId((*elements)[position], targets)) {
                touched.push_back(position);
            }
        }
    }
    Commit(
        [&](Json& next) {
            Json& edited = next["elements"];
            for (const std::size_t position : touched) {
                mutation(edited[position]);
            }
        },
        &touched);
    // Pruning comes before the event, so listeners meet the engine in its final state.
    Prune();
    Changed.Raise();
}

// With nothing eligible it returns before EditIds, so there is no commit and no event.
void EditorEngine::EditSelected(const ElementMutation& mutation)
{
    const std::vector<std::string> ids = EligibleIds();
    if (ids.empty()) {
        return;
    }
    EditIds(ids, mutation);
}

// Writes one value to the eligible elements it suits, and leaves the others as they are.
void EditorEngine::Property(const std::string& key, const std::optional<Json>& value, const std::optional<std::string>& kind)
{
    EditSelected([&](Json& element) {
        // A given kind is the whole test and the key is not checked. Without one, rotation,
        // keepAspect and name suit every element, and other keys must be offered by the element's
        // kind.
        if (kind) {
            if (KindOf(element) != *kind) {
                return;
            }
        } else if (key != "rotation" && key != "keepAspect" && key != "name" && !OffersKey(element, key)) {
            return;
        }
        // No value stores null under the key and does not remove it.
        element[key] = value ? *value : Json(nullptr);
    });
}

// Switches a mixed selection on first: with one element on and one off, the first call turns both
// on and the next turns both off. Elements that do not offer the key have no say, and a missing
// flag counts as off.
void EditorEngine::ToggleText(const std::string& key)
{
    bool any = false;
    bool allOn = true;
    for (const Json& element : Eligible()) {
        if (OffersKey(element, key)) {
            any = true;
            allOn = allOn && Core::AuthoringValues::Flag(element, key, false);
        }
    }
    if (!any) {
        return;
    }
    Property(key, Json(!allOn));
}

// Copies the whole selection, not only its eligible part, and selects the copies in place of the
// originals.
void EditorEngine::Duplicate()
{
    const ElementList selected = Selection();
    if (selected.empty()) {
        return;
    }
    std::vector<Json> copies;
    // One renumbering serves the whole loop; a new one for each copy would know nothing of the
    // groups already met.
    Tamsel::GroupRenumbering groups;
    std::vector<std::string> copyIds;
    for (const Json& element : selected) {
        Json copy = element;
        copy["id"] = Core::GuidText::New();
        copy["name"] = ValueRules::S(element, "name") + " копия";
        copy["xMM"] = ValueRules::N(element, "xMM") + 2;
        copy["yMM"] = ValueRules::N(element, "yMM") + 2;
        groups.Renumber(copy);
        // The ID is noted before the copy is moved away, because the selection needs it after the
        // edit.
        copyIds.push_back(copy["id"].get<std::string>());
        copies.push_back(std::move(copy));
    }
    Edit([&](Json& document) {
        Json& elements = document["elements"];
        for (const Json& copy : copies) {
            elements.push_back(copy);
        }
    });
    SelectSet(copyIds);
}

void EditorEngine::Delete()
{
    if (!Structural()) {
        return;
    }
    const std::set<std::string, std::less<>> ids(selection_.begin(), selection_.end());
    // Elements and the data column bindings that name them go in the same edit, so no binding is
    // left pointing at a deleted element and one undo brings both back.
    Edit([&](Json& document) {
        TakeOut(document["elements"], ids);
        const auto bindings = document.find("dataColumnBindings");
        if (bindings == document.end() || !bindings->is_array()) {
            // This leaves only the mutation; the elements are already out.
            return;
        }
        Json kept = Json::array();
        for (Json& binding : *bindings) {
            if (!ids.contains(ValueRules::S(binding, "elementID"))) {
                kept.push_back(std::move(binding));
            }
        }
        *bindings = std::move(kept);
    });
    SelectSet({});
}

// Gives the eligible elements a new common group ID, or null to ungroup. Members of the group that
// are not eligible keep their old ID.
void EditorEngine::Group(bool ungroup)
{
    if (!Structural()) {
        return;
    }
    const ElementList eligible = Eligible();
    if (!ungroup) {
        if (eligible.size() < 2) {
            return;
        }
        const auto firstGroup = eligible[0].find("groupID");
        if (firstGroup != eligible[0].end() && firstGroup->is_string() && !firstGroup->get_ref<const std::string&>().empty()) {
            // If the eligible elements already are one complete group, a new ID would change
            // nothing but the document, so the call ends. Two selected out of three members do not
            // count as complete, and they split off into a group of their own.
            const bool shared = std::all_of(eligible.begin(), eligible.end(), [&](const Json& element) {
                const auto group = element.find("groupID");
                return group != element.end() && *group == *firstGroup;
            });
            const ElementList all = Elements();
            const auto members = std::count_if(all.begin(), all.end(), [&](const Json& element) {
                const auto group = element.find("groupID");
                return group != element.end() && *group == *firstGroup;
            });
            if (shared && static_cast<std::size_t>(members) == eligible.size()) {
                return;
            }
        }
    }
    // The ID is made once, outside the mutation, because one made for each element would put every
    // element in a different group.
    const Json group = ungroup ? Json(nullptr) : Json(Core::GuidText::New());
    EditSelected([&](Json& element) { element["groupID"] = group; });
}

// Sets a flag on one element or on the whole selection. It does not go through Eligible, so an
// element left out there can still have its flag changed back.
void EditorEngine::Flag(const std::string& key, std::optional<bool> value, const std::optional<std::string>& elementId)
{
    std::set<std::string, std::less<>> targets;
    if (elementId) {
        targets.insert(*elementId);
    } else {
        targets.insert(selection_.begin(), selection_.end());
    }
    if (targets.empty()) {
        return;
    }
    // Without a value the flag goes on if it is off on at least one target, and off otherwise.
    // With one locked and one unlocked element, the first call locks both and the next unlocks
    // both. IDs not in the document are ignored here.
    if (!value) {
        const ElementIndex& index = Current();
        value = std::any_of(targets.begin(), targets.end(), [&](const std::string& id) {
            const auto position = index.Position(id);
            return position && !Core::AuthoringValues::Flag(*index.Elements()[*position], key, false);
        });
    }
    Edit([&](Json& document) {
        for (Json& element : document["elements"]) {
            if (HasId(element, targets)) {
                element[key] = *value;
            }
        }
    });
}

// The end of the array is the front. From A, B, C, D with A and C moved, front gives B, D, A, C
// and back gives A, C, B, D; the moved elements keep their order among themselves.
void EditorEngine::Stack(bool toFront)
{
    if (!Structural()) {
        return;
    }
    const std::vector<std::string> moved = EligibleIds();
    if (moved.empty()) {
        return;
    }
    const std::set<std::string, std::less<>> ids(moved.begin(), moved.end());
    Edit([&](Json& document) {
        Json& elements = document["elements"];
        std::vector<Json> taken = TakeOut(elements, ids);
        if (toFront) {
            for (Json& element : taken) {
                elements.push_back(std::move(element));
            }
            return;
        }
        Json reordered = Json::array();
        for (Json& element : taken) {
            reordered.push_back(std::move(element));
        }
        for (Json& element : elements) {
            reordered.push_back(std::move(element));
        }
        elements = std::move(reordered);
    });
}

// Moves the whole selection as one block to just before the given element. The dragged element
// only has to belong to the selection and to the document; it does not move alone.
void EditorEngine::Reorder(const std::string& draggedId, const std::optional<std::string>& beforeId)
{
    if (!Structural() || !selection_.contains(draggedId) || !Current().Contains(draggedId)) {
        return;
    }
    const std::set<std::string, std::less<>> ids(selection_.begin(), selection_.end());
    Edit([&](Json& document) {
        // A drop before one of the moved elements has no place to go, since that element leaves
        // the array too, so the order stays.
        if (beforeId && ids.contains(*beforeId)) {
            return;
        }
        Json& elements = document["elements"];
        std::vector<Json> taken = TakeOut(elements, ids);
        Json reordered = Json::array();
        bool placed = false;
        for (Json& element : elements) {
            // From A, B, C, D with A and C dropped before D, this gives B, A, C, D. The object
            // check must come before value, which throws on other types, and placed stops a
            // repeated ID from inserting the emptied elements again.
            if (!placed && beforeId && element.is_object() && element.value("id", Json()) == Json(*beforeId)) {
                for (Json& moved : taken) {
                    reordered.push_back(std::move(moved));
                }
                placed = true;
            }
            reordered.push_back(std::move(element));
        }
        // Without a target, or with one that is not in the array, the block goes to the end and so
        // to the front of the stack.
        if (!placed) {
            for (Json& moved : taken) {
                reordered.push_back(std::move(moved));
            }
        }
        elements = std::move(reordered);
    });
}

// Sorting makes the key depend on the set of elements and not on selection order: b, a and a, b
// both give nudge:a|b. The distance is not part of it, so steps in different directions share a
// key, while another selection gets a new one.
std::string EditorEngine::MergeKeyOfNudge(const std::vector<std::string>& ids) const
{
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end(),
        [](const std::string& a, const std::string& b) { return Core::Utf16::CompareOrdinal(a, b) < 0; });
    std::string key = "nudge:";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) {
            key += '|';
        }
        key += sorted[i];
    }
    return key;
}

// Moves the eligible elements by a distance and rounds the result to hundredths, one axis at a
// time and only where there is a distance.
void EditorEngine::Nudge(double dx, double dy)
{
    const std::vector<std::string> ids = EligibleIds();
    if (ids.empty()) {
        return;
    }
    CancelGesture(false);
    const std::set<std::string, std::less<>> targets(ids.begin(), ids.end());
    // Straight to the session with a merge key: a run of nudges is one undo step, and the
    // post-edit step does not run for each key press.
    document_->Edit(
        [&](Json& document) {
            for (Json& element : document["elements"]) {
                if (!HasId(element, targets)) {
                    continue;
                }
                if (dx != 0) {
                    element["xMM"] = EditorRounding::Hundredths(ValueRules::N(element, "xMM") + dx);
                }
                if (dy != 0) {
                    element["yMM"] = EditorRounding::Hundredths(ValueRules::N(element, "yMM") + dy);
                }
            }
        },
        MergeKeyOfNudge(ids));
    // The edit bypasses EditIds, so the pruning and the event it would bring are done here.
    Prune();
    Changed.Raise();
}

// The sum is stored as it is, without wrapping: 350 turned by 20 becomes 370.
void EditorEngine::Rotate(double angle, bool relative)
{
    EditSelected([&](Json& element) { element["rotation"] = relative ? RotationOf(element) + angle : angle; });
}

// Maps an element from the origin rectangle to the target corner. With origin 10, factor 2 and
// target 10, an element at 30 that is 5 wide goes to (30 - 10) * 2 + 10 = 50 and becomes 10 wide.
void EditorEngine::Scale(Json& element, const Core::MmRect& origin, double sx, double sy, double targetX, double targetY,
    bool round) const
{
    // Gesture previews pass false and so keep full precision.
    const auto written = [round](double value) { return round ? EditorRounding::Hundredths(value) : value; };
    // An axis with the factor 1 is not written at all, which also spares it the rounding.
    if (sx != 1) {
        element["xMM"] = written((ValueRules::N(element, "xMM") - origin.x) * sx + targetX);
        element["widthMM"] = written(ValueRules::N(element, "widthMM") * sx);
    }
    if (sy != 1) {
        element["yMM"] = written((ValueRules::N(element, "yMM") - origin.y) * sy + targetY);
        element["heightMM"] = written(ValueRules::N(element, "heightMM") * sy);
    }
    // Called last, because it must be given the element with its new frame.
    metricsToFrame_(element);
}

}
