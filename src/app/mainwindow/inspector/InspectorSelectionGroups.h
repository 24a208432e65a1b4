// The inspector's groups that a selection brings into view: those that edit what is selected.
#pragma once

#include "core/json/JsonFwd.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The distinct kinds of the selected elements: the groups follow them, not the elements.
using InspectorKinds = std::set<std::string>;
InspectorKinds InspectorSelectionKinds(const std::vector<const Orvane::Core::Json*>& selection);

// Nothing selected opens the label's group; a barcode among the kinds the transform and the
// barcode groups, else a text the transform and the text groups, else the transform and the
// graphics groups.
std::vector<std::string_view> InspectorGroupsToOpen(const InspectorKinds& kinds);

}
