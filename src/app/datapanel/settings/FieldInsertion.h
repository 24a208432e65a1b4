// What "Вставить" offers and does, and what a field's edit does to the label, without Qt: the menu
// of fields and new kinds, the token put into a text or a barcode, and a field replaced or removed
// with its token rewritten in every object.
#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel::FieldInsertion {

// (key, text): "use:" + id for a field of the label, "new:" + kind for a new one.
using MenuEntry = std::pair<std::string, std::string>;

// Every field of the document, then the kinds a new field may be of: a marking code only through
// the barcode button, and only while the seam allows it; a print date or time only while the label
// has none.
std::vector<MenuEntry> Menu(const Orvane::Core::Json& document, bool barcodeButton, bool honestOffered);

// The text with the token put in: at the caret when it lies within the text (UTF-16 units),
// otherwise appended, alone in an empty text, right after trailing white space, else after one space.
std::string TextWithToken(const std::string& text, const std::string& token, std::optional<std::size_t> caret);
// A barcode value that holds a field's token gets the token appended; any other value is replaced.
std::string BarcodeWithToken(const Orvane::Core::Json& document, const Orvane::Core::Json& element, const std::string& token);

// The one edit of an insertion: the new field (if any) appended to "variables", then the token of
// `name` put into the target. "STALE_TEXT" when the target is gone; a 65th field is refused with
// FieldMaking::FieldLimitText.
void Insert(Orvane::Core::Json& document, const std::string& targetId, const std::optional<Orvane::Core::Json>& newField,
    const std::string& name, std::optional<std::size_t> caret);

// The one edit of a field's dialog: the field with the id replaced in place (none: removed, the key
// dropped once empty), and its old token replaced by the new one (empty when removed) in every
// object's value, nothing trimmed.
void Rewrite(Orvane::Core::Json& document, const std::string& fieldId, const std::optional<Orvane::Core::Json>& replacement);

}
