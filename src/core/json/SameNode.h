// Whether two nodes are one node for another: what a scene or a text made of the one holds for the other.
#pragma once

#include "core/json/JsonFwd.h"

namespace Orvane::Core {

// The same types, object keys in the same order, texts and integers equal, floating values with
// the same bits: 0 and -0, 1 and 1.0 are told apart, as their texts are. Stricter than JsonEqual.
bool SameNode(const Json& a, const Json& b);

}
