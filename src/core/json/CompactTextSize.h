// The byte length of a node's compact text, computed without writing the text.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>

namespace Orvane::Core {

// Equals CompactText(node).size().
std::size_t CompactTextSize(const Json& node);

}
