// What a barcode's angle and colours mean for printing it: the one note worth showing under its
// quality check, or none.
#pragma once

#include "core/json/JsonFwd.h"

#include <optional>
#include <string>

namespace Tamsel {

class BarcodePrintNote {
public:
    BarcodePrintNote() = delete;

    // The note of a barcode on the document: an angle that is no multiple of 90°, coloured bars, or
    // bars as light as what they print on; none otherwise. An interface text, untranslated.
    static std::optional<std::string> Text(const Orvane::Core::Json& element, const Orvane::Core::Json& document);
};

}
