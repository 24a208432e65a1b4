// The members of a text element and of a document that fitting reads in more than one place.
#pragma once

#include "core/json/JsonFwd.h"

namespace Tamsel::FitElementReads {

// "fontSizePt" (required) in single precision.
float FontSizePt(const Orvane::Core::Json& element);
// "rotation" present, not null and not 0.
bool Rotated(const Orvane::Core::Json& element);
// The document's "elements" when it is an array; null otherwise.
const Orvane::Core::Json* Elements(const Orvane::Core::Json* document);

}
