// Reading back the stored JSON form of the appearance records.
#pragma once

#include "appearance/PaintValue.h"
#include "core/JsonFwd.h"

#include <map>
#include <string>

namespace Tamsel {

class HostJson {
public:
    HostJson() = delete;

    // An object with the members "Rgba" (array of numbers), "Number", "Text" and "Flag", each of them
    // null or missing when unset; "Display" and unknown members are ignored. The members' values are
    // kept unchecked (UiContracts::Validate judges them). A node of another shape fails with an
    // InvalidDataError whose Russian text names the fault, for the caller to put in its own sentence.
    static PaintValue ReadPaintValue(const Orvane::Core::Json& node);

    // One object whose members are appearance values, none of them null.
    static std::map<std::string, PaintValue> DictionaryStringPaintValue(const Orvane::Core::Json& node);
};

}
