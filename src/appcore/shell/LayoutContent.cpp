// Checking, reading and writing the content of editor-layout.json.
#include "appcore/shell/LayoutContent.h"

#include "appcore/shell/ProfileReads.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Includes "sheetPreviewHeight", which has no field in EditorLayout: it is accepted on reading and
// dropped by LayoutDocument. The block order is stored as "leftOrder".
constexpr std::array<std::string_view, 14> LayoutKeys {"version", "Schema", "schema", "left", "right", "compactLeft",
    "compactRight", "leftVisible", "rightVisible", "sections", "leftOrder", "rightOrder", "toolbar",
    "sheetPreviewHeight"};

constexpr std::size_t OrderKeyLimit = 64;
// UTF-16 code units, for order keys and toolbar ids alike.
constexpr std::size_t LayoutKeyLength = 200;

// The member under `key`, none when absent or null.
const Json* PresentMember(const Json& layout, const char* key)
{
    const auto found = layout.find(key);
    // The pointer refers into `layout` and is valid only while that document lives unchanged.
    return found == layout.end() || found->is_null() ? nullptr : &*found;
}

void CheckLayoutKeys(const Json& layout)
{
    for (const auto& member : layout.items()) {
        if (std::find(LayoutKeys.begin(), LayoutKeys.end(), member.key()) == LayoutKeys.end()) {
            throw InvalidDataError(std::string(LayoutUnknownText));
        }
    }
    // Each spelling is checked by itself, and a document with none of them passes. LayoutDocument
    // adds no version of its own and keeps one that is already there.
    for (const char* key : {"version", "Schema", "schema"}) {
        const Json* version = PresentMember(layout, key);
        if (version && ProfileReads::WholeInt32(*version) != 1) {
            throw InvalidDataError(std::string(LayoutVersionText));
        }
    }
}

// A required width is read even when null, which fails; an optional one absent or null is none.
std::optional<double> LayoutWidth(const Json& layout, const char* key, bool required)
{
    // PresentMember would not do here, because it treats null as absent, while a required width
    // that is null has to reach the number check and fail.
    const auto found = layout.find(key);
    if (!required && (found == layout.end() || found->is_null())) {
        return std::nullopt;
    }
    if (found == layout.end() || !found->is_number()) {
        throw TamselError("INVALID_NUMBER", key);
    }
    // The reader already refuses a number beyond the range of a double such as 1e999; this also
    // guards what the window saves.
    const double width = found->get<double>();
    if (!std::isfinite(width)) {
        throw InvalidDataError(std::string(LayoutWidthText));
    }
    return width;
}

void CheckSections(const Json& layout)
{
    const Json* sections = PresentMember(layout, "sections");
    if (!sections) {
        return;
    }
    if (!sections->is_object()) {
        throw TamselError("INVALID_OBJECT", "sections");
    }
    // Flag is called for its checks alone and the result is dropped. Members that name no
    // registered section are checked as well, since LayoutDocument carries them over into the next
    // save.
    for (const auto& member : sections->items()) {
        ProfileReads::Flag(*sections, member.key().c_str(), std::nullopt);
    }
}

// The stored order under `key`, null elements read as "", none when absent or null.
std::optional<std::vector<std::string>> StoredOrder(const Json& layout, const char* key)
{
    const Json* order = PresentMember(layout, key);
    if (!order) {
        return std::nullopt;
    }
    if (!order->is_array()) {
        throw TamselError("INVALID_ARRAY", key);
    }
    std::vector<std::string> keys;
    for (const Json& element : *order) {
        if (!element.is_null() && !element.is_string()) {
            throw TamselError("INVALID_STRING", key);
        }
        // A null becomes an empty key and then counts as a key like the others: ["a", null, null]
        // gives three keys but two distinct ones, so the order is refused as repeated.
        keys.push_back(element.is_null() ? std::string() : element.get<std::string>());
    }
    const std::set<std::string> distinct(keys.begin(), keys.end());
    // Length is in UTF-16 units, not bytes: a key of 200 Cyrillic letters passes although its
    // UTF-8 text takes 400 bytes.
    const bool tooLong = std::any_of(keys.begin(), keys.end(),
        [](const std::string& orderKey) { return Orvane::Core::Utf16::Length(orderKey) > LayoutKeyLength; });
    if (keys.size() > OrderKeyLimit || distinct.size() != keys.size() || tooLong) {
        throw InvalidDataError(std::string(LayoutOrderText));
    }
    return keys;
}

// The stored toolbar list, checked entry by entry; none when absent or null.
std::optional<std::vector<ToolbarButtonState>> StoredToolbar(const Json& layout)
{
    const Json* toolbar = PresentMember(layout, "toolbar");
    if (!toolbar) {
        return std::nullopt;
    }
    if (!toolbar->is_array()) {
        throw TamselError("INVALID_ARRAY", "toolbar");
    }
    std::vector<ToolbarButtonState> buttons;
    std::set<std::string> seen;
    for (const Json& entry : *toolbar) {
        // Read before the size check, so an entry without an id fails with the read's own code and
        // not with LayoutButtonText.
        std::string id = Orvane::Core::ValueRules::S(entry, "id");
        // An entry has two members, the id and the flag read below. The set keeps its own copy of
        // the id, because the string itself is moved into the list afterwards.
        if (entry.size() != 2 || !seen.insert(id).second || Orvane::Core::Utf16::Length(id) > LayoutKeyLength) {
            throw InvalidDataError(std::string(LayoutButtonText));
        }
        buttons.push_back({std::move(id), ProfileReads::Flag(entry, "visible", std::nullopt)});
    }
    return buttons;
}

// Stored keys replace the ones in force only as a permutation of them.
void RestoreOrder(const std::optional<std::vector<std::string>>& stored, std::vector<std::string>& inForce)
{
    if (!stored) {
        return;
    }
    // Sorting works on copies: the comparison ignores order, while the assignment below needs the
    // stored order as the user left it. Stored "left.layers", "left.variables",
    // "left.integrations" is taken over; a list with just two of these is ignored and the order in
    // force stays.
    std::vector<std::string> storedSorted = *stored;
    std::vector<std::string> inForceSorted = inForce;
    std::sort(storedSorted.begin(), storedSorted.end());
    std::sort(inForceSorted.begin(), inForceSorted.end());
    if (storedSorted == inForceSorted) {
        inForce = *stored;
    }
}

}

void ValidateLayout(const Json& layout)
{
    // The calls below matter for what they throw; their results are dropped. Their sequence
    // decides which failure is reported when a document has several, with unknown keys coming
    // first.
    CheckLayoutKeys(layout);
    LayoutWidth(layout, "left", true);
    LayoutWidth(layout, "right", true);
    for (const char* key : {"compactLeft", "compactRight", "sheetPreviewHeight"}) {
        LayoutWidth(layout, key, false);
    }
    ProfileReads::Flag(layout, "leftVisible", std::nullopt);
    ProfileReads::Flag(layout, "rightVisible", std::nullopt);
    CheckSections(layout);
    StoredOrder(layout, "leftOrder");
    StoredOrder(layout, "rightOrder");
    StoredToolbar(layout);
}

void ReadLayout(const Json& layout, EditorLayout& into)
{
    // Goes through the same readers as ValidateLayout, so unvalidated content can throw halfway
    // and leave `into` partly set. The dereference is sound because a required width either has a
    // value or throws.
    into.left = LeftWidthRange.Clamp(*LayoutWidth(layout, "left", true));
    into.right = RightWidthRange.Clamp(*LayoutWidth(layout, "right", true));
    // An absent compact width keeps the value already in `into`, so the caller should pass a
    // layout holding the defaults. A stored 500 becomes 300.
    into.compactLeft = CompactLeftWidthRange.Clamp(LayoutWidth(layout, "compactLeft", false).value_or(into.compactLeft));
    into.compactRight
        = CompactRightWidthRange.Clamp(LayoutWidth(layout, "compactRight", false).value_or(into.compactRight));
    into.leftVisible = ProfileReads::Flag(layout, "leftVisible", std::nullopt);
    into.rightVisible = ProfileReads::Flag(layout, "rightVisible", std::nullopt);
    if (const Json* sections = PresentMember(layout, "sections")) {
        // Walks the registered sections, not the stored members: a stored key without a section is
        // skipped, and a section the document does not name keeps its fold.
        for (SectionFold& section : into.sections) {
            if (PresentMember(*sections, section.key.c_str())) {
                section.open = ProfileReads::Flag(*sections, section.key.c_str(), std::nullopt);
            }
        }
    }
    RestoreOrder(StoredOrder(layout, "leftOrder"), into.leftBlocks);
    RestoreOrder(StoredOrder(layout, "rightOrder"), into.rightOrder);
    // An absent or null list leaves the toolbar alone, while an empty array replaces it with an
    // empty row.
    if (auto toolbar = StoredToolbar(layout)) {
        into.toolbar = std::move(*toolbar);
    }
}

Json LayoutDocument(Json document, const EditorLayout& layout)
{
    document.erase("sheetPreviewHeight");
    document["left"] = layout.left;
    document["right"] = layout.right;
    document["compactLeft"] = layout.compactLeft;
    document["compactRight"] = layout.compactRight;
    document["leftVisible"] = layout.leftVisible;
    document["rightVisible"] = layout.rightVisible;
    const auto stored = document.find("sections");
    // Starts from the stored object so that members no registered section has survive the save;
    // anything that is not an object is replaced by a new one.
    Json sections = stored != document.end() && stored->is_object() ? *stored : Json::object();
    for (const SectionFold& section : layout.sections) {
        sections[section.key] = section.open;
    }
    document["sections"] = std::move(sections);
    document["leftOrder"] = layout.leftBlocks;
    document["rightOrder"] = layout.rightOrder;
    // Built anew, unlike the sections, with exactly the two members per entry that StoredToolbar
    // accepts. An empty toolbar is written as an empty array.
    Json toolbar = Json::array();
    for (const ToolbarButtonState& button : layout.toolbar) {
        toolbar.push_back(Json {{"id", button.id}, {"visible", button.visible}});
    }
    document["toolbar"] = std::move(toolbar);
    return document;
}

}
