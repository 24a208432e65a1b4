// The label fill's starting colour and the fill element painted, made first when the label has none.
#include "mainwindow/inspector/ZiverFill.h"

#include "core/json/Json.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Where the first fill element stands among the elements.
std::optional<std::size_t> ZiverFillIndex(const Json& document)
{
    const auto elements = document.find("elements");
    // Without an array of elements there is no fill element, the same answer as when the loop
    // finds none.
    if (elements == document.end() || !elements->is_array()) {
        return std::nullopt;
    }
    // The first match wins, so the starting colour is read from the same element that painting
    // changes.
    for (std::size_t index = 0; index < elements->size(); ++index) {
        const Json& element = (*elements)[index];
        if (element.is_object() && element.value("kind", std::string()) == "ziverFill") {
            return index;
        }
    }
    return std::nullopt;
}

}

Json ZiverFillStart(const Json& document)
{
    if (const std::optional<std::size_t> index = ZiverFillIndex(document)) {
        const Json& fill = document["elements"][*index];
        // A fill element whose "fill" is missing or not an object does not end the search; the
        // background colour is tried next.
        if (const auto colour = fill.find("fill"); colour != fill.end() && colour->is_object()) {
            return *colour;
        }
    }
    if (const auto background = document.find("backgroundColor"); background != document.end() && background->is_object()) {
        return *background;
    }
    return Json {{"r", 1}, {"g", 1}, {"b", 1}, {"a", 1}};
}

void PaintZiverFill(Json& document, const Json& colour, Json made)
{
    std::optional<std::size_t> index = ZiverFillIndex(document);
    Json& elements = document["elements"];
    if (!index) {
        // Both sides are read before the insertion, so a missing one throws with no element added.
        // A 60 by 40 label gives an element at 0, 0 sized 60 by 40.
        const Json& ziver = document.at("ziver");
        made["xMM"] = 0;
        made["yMM"] = 0;
        made["widthMM"] = ziver.at("widthMM");
        made["heightMM"] = ziver.at("heightMM");
        // Beneath every other element.
        elements.insert(elements.begin(), std::move(made));
        index = 0;
    }
    // Taken after the insertion, which may move the array's elements. An element that was already
    // there keeps its position and size; just its paint changes.
    Json& fill = elements[*index];
    fill["fill"] = colour;
    fill["fillEnabled"] = true;
    fill["strokeEnabled"] = false;
}

}
