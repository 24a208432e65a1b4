// The insert menu, the token put into the target and a field's rewrite across the label.
#include "datapanel/settings/FieldInsertion.h"

#include "appcore/fields/FieldMaking.h"
#include "appcore/fields/TokenText.h"
#include "appcore/shell/ShellTables.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>

namespace Tamsel::FieldInsertion {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The menu text of a new field of a kind the label already has.
std::string AnotherOf(const FieldKindCaption& kind)
{
    if (kind.Kind == "counter") {
        return "Ещё один счётчик";
    }
    if (kind.Kind == "honestSign") {
        return "Ещё один код «Честного знака»";
    }
    // A column keeps its one caption whether or not the label already has such a field.
    if (kind.Kind == "column") {
        return kind.LongCaption;
    }
    return "Ещё одно поле «" + kind.ShortCaption + "»";
}

}

// Fields of the label come first, and the same pass collects their kinds, which then decide what
// the new entries offer and how they read. FieldTools::InsertField tells the two groups apart by
// the key prefix.
std::vector<MenuEntry> Menu(const Json& document, bool barcodeButton, bool honestOffered)
{
    std::vector<MenuEntry> entries;
    std::vector<std::string> kinds;
    for (const Json& field : DocumentFields::List(document)) {
        entries.emplace_back("use:" + ValueRules::S(field, "id"), ValueRules::S(field, "name"));
        kinds.push_back(ValueRules::S(field, "kind"));
    }
    for (const FieldKindCaption& kind : ShellTables::FieldKindCaptions()) {
        const bool has = std::find(kinds.begin(), kinds.end(), kind.Kind) != kinds.end();
        // Only the entry for a new marking code is held back here. One already in the label keeps
        // its "use:" entry from the loop above, whichever button was pressed.
        if (kind.Kind == "honestSign" && !(barcodeButton && honestOffered)) {
            continue;
        }
        // The label's own print date or time is still on offer through its "use:" entry.
        if ((kind.Kind == "printDate" || kind.Kind == "printTime") && has) {
            continue;
        }
        entries.emplace_back("new:" + kind.Kind, has ? AnotherOf(kind) : kind.LongCaption);
    }
    return entries;
}

std::string TextWithToken(const std::string& text, const std::string& token, std::optional<std::size_t> caret)
{
    const std::size_t length = Orvane::Core::Utf16::Length(text);
    if (caret && *caret <= length) {
        // The caret counts UTF-16 units while the string is cut in bytes, so the prefix's byte
        // size gives the cut. With "Цена" in UTF-8 and caret 2, the prefix "Це" takes 4 bytes and
        // the rest starts at byte 4. No space is added around a token put at the caret.
        const std::string before = Orvane::Core::Utf16::Prefix(text, *caret);
        return before + token + text.substr(before.size());
    }
    if (text.empty()) {
        return token;
    }
    // Only the last UTF-16 unit matters: "Цена" gets a space before the token, "Цена " does not
    // get a second one.
    const std::u16string last = Orvane::Core::Utf16::ToUtf16(Orvane::Core::Utf16::Suffix(text, 1));
    const bool spaced = !last.empty() && WhiteSpaceText::IsWhiteSpace(last.back());
    return text + (spaced ? "" : " ") + token;
}

std::string BarcodeWithToken(const Json& document, const Json& element, const std::string& token)
{
    const std::string value = ValueRules::S(element, "barcodeValue");
    return DocumentFields::Templated(document, element) ? value + token : token;
}

void Insert(Json& document, const std::string& targetId, const std::optional<Json>& newField, const std::string& name,
    std::optional<std::size_t> caret)
{
    if (newField) {
        // A missing "variables", or one that is not an array, starts over as an empty array, so
        // the room check counts from zero.
        if (!document.contains("variables") || !document["variables"].is_array()) {
            document["variables"] = Json::array();
        }
        // The menu offers new fields at the limit too: the refusal names it.
        FieldMaking::CheckRoomForField(document["variables"].size());
        document["variables"].push_back(*newField);
    }
    // Looked up only after "variables" is settled, so no pointer into the document is held while a
    // key may be added to it.
    Json* element = DocumentValues::ElementWithId(document, targetId);
    const std::optional<std::string_view> slot = element ? DocumentFields::Slot(*element) : std::nullopt;
    // An object that exists but has no slot for a value is refused just like one that is gone.
    if (!slot) {
        throw TamselError("STALE_TEXT", "elements");
    }
    const std::string token = DocumentFields::Token(name);
    const std::string key(*slot);
    // The caret plays no part for a barcode: its value is either extended at the end or replaced.
    if (key == "barcodeValue") {
        (*element)[key] = BarcodeWithToken(document, *element, token);
    } else {
        (*element)[key] = TextWithToken(ValueRules::S(*element, key), token, caret);
    }
}

void Rewrite(Json& document, const std::string& fieldId, const std::optional<Json>& replacement)
{
    Json& variables = document["variables"];
    auto found = std::find_if(variables.begin(), variables.end(),
        [&fieldId](const Json& field) { return ValueRules::S(field, "id") == fieldId; });
    if (found == variables.end()) {
        throw TamselError("STALE_TEXT", "variables");
    }
    // The old name has to be read before the entry is overwritten or erased, as it is the only
    // link to the texts that use the field.
    const std::string oldToken = DocumentFields::Token(ValueRules::S(*found, "name"));
    const std::string newToken = replacement ? DocumentFields::Token(ValueRules::S(*replacement, "name")) : std::string();
    if (replacement) {
        *found = *replacement;
    } else {
        variables.erase(found);
    }
    // The reference `variables` ends with the key, so nothing below may use it.
    if (variables.empty()) {
        document.erase("variables");
    }
    // Objects refer to a field by its name's token, so an edit that keeps the name needs no change
    // in them.
    if (oldToken == newToken || !document.contains("elements")) {
        return;
    }
    for (Json& element : document["elements"]) {
        const std::optional<std::string_view> slot = DocumentFields::Slot(element);
        if (slot && element[std::string(*slot)].is_string()) {
            const std::string key(*slot);
            element[key] = ReplacedEverywhere(element[key].get<std::string>(), oldToken, newToken);
        }
    }
}

}
