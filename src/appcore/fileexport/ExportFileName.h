// The file name an export suggests for a label: its title made safe for a file name.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>

namespace Tamsel {

class ExportFileName {
public:
    ExportFileName() = delete;

    // The longest stem, in UTF-16 code units.
    static constexpr std::size_t MostStemUnits = 120;

    // The document's "title" trimmed, each character no file name may hold (the nine of / \ : * ?
    // " < > | and control characters) replaced by "_", spaces and full stops taken off both ends;
    // "Этикетка" when nothing is left, cut to 120 UTF-16 units.
    static std::string Stem(const Orvane::Core::Json& document);
    // The stem, " — штрихкод" for one barcode, then "." and the format's extension ("jpg" for
    // "jpeg", the format itself otherwise).
    static std::string Suggested(const Orvane::Core::Json& document, std::string_view format, bool barcodeOnly);
    static std::string Extension(std::string_view format);
};

}
