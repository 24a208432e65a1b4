// The fields of a text edited on the label: the document's with the new ones kept aside until
// the editing ends, the names that make tokens, and the draft written into a document.
// Texts here are the document's UTF-8; the names come out as UTF-16 for the token rules.
#pragma once

#include "appcore/fields/FieldMaking.h"
#include "appcore/fields/InlineTokens.h"
#include "core/json/JsonFwd.h"

#include <span>
#include <string_view>
#include <vector>

namespace Tamsel {

// The document's variables, then the pending new fields in the order they were made.
FieldRefs InlineFieldList(const Orvane::Core::Json& document, std::span<const Orvane::Core::Json> pending);

// The names of the document's variables and of the pending fields.
FieldNameSet InlineFieldNames(const Orvane::Core::Json& document, std::span<const Orvane::Core::Json> pending);

// Copies of the pending fields whose token occurs in the text (exact comparison), in the order
// they were made; a field whose token was deleted again is left out.
std::vector<Orvane::Core::Json> InlineFieldsKept(std::span<const Orvane::Core::Json> pending, std::string_view text);

// Sets the text of the text element with that id, appending the kept fields to "variables" (made
// an array first when it is missing or no array). TamselError STALE_TEXT, with an empty field and
// the document untouched, when no element of kind "text" has that id.
void ApplyInlineDraft(Orvane::Core::Json& document, std::string_view elementId, std::string_view text,
    std::span<const Orvane::Core::Json> kept);

}
