// The values typed into the inspector read and checked, and the one edit that writes them.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct InspectorInput {
    // By row key ("ziver.widthMM"): the texts of the shown fields that differ from what was filled.
    std::map<std::string, QString> typed;
    // The units the length rows were typed in.
    std::string units;
    // The label object of the document the values were typed for.
    const Orvane::Core::Json* ziver = nullptr;
    // The eligible selected elements and their union.
    std::vector<const Orvane::Core::Json*> eligible;
    std::optional<Orvane::Core::MmRect> bounds;
    // Shows a problem under a row before the reading fails.
    std::function<void(const std::string& rowKey, const QString& message)> fieldProblem;
};

// Reads every typed text and fails before anything is written: INVALID_NUMBER naming the property
// for a text that is no finite number, a finished message for a value the label or the element
// cannot take. The result writes the values into a document; the selected elements are snapshot
// now, so that several of them scale from the frame they had when the values were typed.
std::function<void(Orvane::Core::Json& document)> InspectorMutationOf(const InspectorInput& input);

}
