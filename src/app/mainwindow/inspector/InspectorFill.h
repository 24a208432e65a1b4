// What each typed inspector row shows for the label and the selection: its text, whether it is
// shown and takes input, and what it says when it does not.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct InspectorFillInput {
    // The document's label object; null without a document or when it is no object.
    const Orvane::Core::Json* ziver = nullptr;
    // The selected elements, locked and hidden ones included.
    std::vector<const Orvane::Core::Json*> selection;
    // The union of the eligible selected elements.
    std::optional<Orvane::Core::MmRect> bounds;
    std::string units;
};

struct InspectorRowFill {
    QString text;
    // "Разные значения" when the targets differ.
    QString placeholder;
    QString toolTip;
    QString caption;
    bool shown = true;
    bool enabled = false;
};

// By row key, for every typed row.
std::map<std::string, InspectorRowFill> InspectorFill(const InspectorFillInput& input);

// Whether every element holds the same value of the property; a missing key equals only a missing
// key. False for no elements.
bool InspectorSame(const std::vector<const Orvane::Core::Json*>& elements, const std::string& property);

}
