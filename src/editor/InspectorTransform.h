// How position and size typed into the inspector change one element or scale a whole selection.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

#include <cstddef>
#include <map>
#include <string>

namespace Orvane::Editor {

class InspectorTransform {
public:
    // Typed values by inspector field id: "object.xMM", "object.yMM", "object.widthMM",
    // "object.heightMM". Any other id is ignored.
    using Values = std::map<std::string, double, std::less<>>;

    // Changes `target` (the element in the edit's working copy) from `source` (the same element
    // before the edit). `reference` is the rectangle the inspector shows for the whole selection of
    // `count` elements. One element takes the typed values (a keep-aspect picture or shape follows
    // its proportions when only one size is typed); several are scaled inside `reference` and moved
    // to the typed position. A typed size below 0.1 mm fails with "EMPTY_GEOMETRY", except 0 for a
    // single line.
    static void Apply(Core::Json& target, const Core::Json& source, const Core::MmRect& reference,
        std::size_t count, const Values& values);
};

}
