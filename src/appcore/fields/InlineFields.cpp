// The fields of a text edited on the label and the draft written into a document.
#include "appcore/fields/InlineFields.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// A missing key or a value that is no string counts as no match instead of throwing, so a
// malformed element is passed over.
bool HoldsText(const Json& node, const char* key, std::string_view text)
{
    const auto found = node.find(key);
    return found != node.end() && found->is_string() && found->get_ref<const std::string&>() == text;
}

// The kind has to match as well as the id, so a barcode with this id counts as not found. The
// pointer leads into the document and holds only until the document's members are changed.
Json* DraftTextElement(Json& document, std::string_view elementId)
{
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return nullptr;
    }
    for (Json& element : *elements) {
        if (element.is_object() && HoldsText(element, "kind", "text") && HoldsText(element, "id", elementId)) {
            return &element;
        }
    }
    return nullptr;
}

}

// The list refers to the fields without copying them, so the document and the pending fields must
// both outlive it unchanged. Its size counts both groups, which is what InlineTokenFor checks
// against the limit.
FieldRefs InlineFieldList(const Json& document, std::span<const Json> pending)
{
    FieldRefs fields = DocumentFields::List(document);
    fields.insert(fields.end(), pending.begin(), pending.end());
    return fields;
}

// A name that occurs twice is held once, as the result is a set.
FieldNameSet InlineFieldNames(const Json& document, std::span<const Json> pending)
{
    FieldNameSet names;
    for (const Json& field : InlineFieldList(document, pending)) {
        names.insert(Orvane::Core::Utf16::ToUtf16(ValueRules::S(field, "name")));
    }
    return names;
}

std::vector<Json> InlineFieldsKept(std::span<const Json> pending, std::string_view text)
{
    std::vector<Json> kept;
    for (const Json& field : pending) {
        // The search includes the braces, so a field "A" is not kept because of "{A 2}". One
        // occurrence is enough, and a field is copied once however often its token occurs.
        if (text.find(DocumentFields::Token(ValueRules::S(field, "name"))) != std::string_view::npos) {
            kept.push_back(field);
        }
    }
    return kept;
}

void ApplyInlineDraft(Json& document, std::string_view elementId, std::string_view text, std::span<const Json> kept)
{
    Json* element = DraftTextElement(document, elementId);
    // Checked before anything is written, which is what leaves the document untouched on failure.
    if (element == nullptr) {
        throw TamselError("STALE_TEXT", "");
    }
    // The text first: a key added to the document may copy its members and leave `element` behind.
    (*element)["text"] = text;
    // With nothing kept, "variables" is not even looked up, because the lookup below would add the
    // key.
    if (!kept.empty()) {
        Json& variables = document["variables"];
        // A key just created by the lookup holds null, so this covers a missing list and one of
        // the wrong type alike; whatever stood there is replaced.
        if (!variables.is_array()) {
            variables = Json::array();
        }
        for (const Json& field : kept) {
            variables.push_back(field);
        }
    }
}

}
