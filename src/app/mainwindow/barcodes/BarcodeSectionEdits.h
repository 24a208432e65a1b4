// What the barcode section's kind chooser and "Сбросить" change on a barcode element.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>

namespace Tamsel {

// The barcode element the section's buttons may change: of a barcode kind and not locked.
bool BarcodeSectionChanges(const Orvane::Core::Json& element);

// The element of the document with the id when the section's buttons may change it, else null.
Orvane::Core::Json* BarcodeSectionTarget(Orvane::Core::Json& document, std::string_view id);

// The element becomes a code of the kind, named after it and keeping its aspect when the kind is
// two-dimensional; a value the new kind cannot encode (its fields filled) gives way to
// `newValue`. The frame follows the custom sizes; that step fails as BarcodePolicy::CustomFrame does.
void SetBarcodeKind(Orvane::Core::Json& element, const std::string& kind, const Orvane::Core::Json& newValue);

// The five custom bar sizes back to their defaults (null), the caption's font automatic again for
// a linear code, and the frame recomputed.
void ClearBarcodeSizes(Orvane::Core::Json& element);

}
