/*
 * Resolves a colour row against the elements in three steps: the row's key becomes an element key,
 * the elements that can take that key are kept, and a starting colour is read from one of them.
 * The key is resolved for each element separately, so one row can paint different keys in a mixed
 * selection. Working colours take a separate path and are written straight into a new element.
 * Nothing is stored here, and the pointers returned belong to the caller's elements.
 */
#include "mainwindow/inspector/InspectorColours.h"

#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::AuthoringValues;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

std::string InspectorColorField(const Json& element, std::string_view key)
{
    if (key == "text.foreground") {
        return DocumentValues::Barcode(ValueRules::S(element, "kind")) ? "barcodeTextColor" : "foreground";
    }
    return std::string(key);
}

std::vector<const Json*> DocumentColorTargets(const std::vector<const Json*>& elements, std::string_view key)
{
    // The order of the selection is kept, so the first target is the first selected element that
    // passes every test.
    std::vector<const Json*> targets;
    for (const Json* element : elements) {
        if (AuthoringValues::Flag(*element, "locked", false) || AuthoringValues::Flag(*element, "hidden", false)) {
            continue;
        }
        const std::string kind = ValueRules::S(*element, "kind");
        // The barcode group's colour is the bars'; a text's colour has a row of its own.
        if (key == "foreground" && !DocumentValues::Barcode(kind)) {
            continue;
        }
        const std::string field = InspectorColorField(*element, key);
        // The resolved key is looked up, not the row's: under "text.foreground" a text needs
        // "foreground" among its fields, a barcode "barcodeTextColor".
        const auto fields = AuthoringValues::Fields(kind);
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
            continue;
        }
        if (field == "barcodeTextColor" && DocumentValues::Matrix(kind)) {
            continue;
        }
        targets.push_back(element);
    }
    return targets;
}

const Json* StartingColor(const Json& target, std::string_view key)
{
    // A missing value or one that is not an object, null included, moves on to "foreground", and
    // null comes back when that fails too. The result points into the target, so it holds only
    // while that element lives unchanged.
    for (const std::string& field : {InspectorColorField(target, key), std::string("foreground")}) {
        const auto found = target.find(field);
        if (found != target.end() && found->is_object()) {
            return &*found;
        }
    }
    return nullptr;
}

void ApplyWorkingGraphicsColors(Json& element, const Json& fill, const Json& stroke)
{
    const std::string kind = ValueRules::S(element, "kind");
    if (kind == "rectangle" || kind == "oval") {
        element["fill"] = fill;
        // Null: the fill shows exactly when it is not transparent.
        element["fillEnabled"] = nullptr;
    }
    if (kind == "rectangle" || kind == "oval" || kind == "line") {
        element["stroke"] = stroke;
    }
}

}
