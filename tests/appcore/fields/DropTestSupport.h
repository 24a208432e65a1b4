// Labels and a stand-in for the editor's new elements, for the tests of drops onto the label.
#pragma once

#include "appcore/fields/LabelDropEdit.h"
#include "core/json/Json.h"

#include <string>
#include <string_view>

namespace DropTesting {

using Orvane::Core::Json;

// A 58 × 40 mm label holding the elements and, when there are any, the fields.
inline Json DropLabel(Json elements, Json fields = Json::array())
{
    Json label = {{"ziver", {{"widthMM", 58}, {"heightMM", 40}}}, {"elements", std::move(elements)}};
    if (!fields.empty()) {
        label["variables"] = std::move(fields);
    }
    return label;
}

// As the editor engine makes them: id "new", a 30 × 10 mm frame at the origin.
inline Json NewElementOf(std::string_view kind)
{
    Json element = {{"id", "new"}, {"kind", kind}, {"name", "Объект"}, {"xMM", 0}, {"yMM", 0}, {"widthMM", 30},
        {"heightMM", 10}};
    element[kind == "text" ? "text" : "barcodeValue"] = "";
    return element;
}

inline const Tamsel::ElementMaker NewElement = NewElementOf;

}
