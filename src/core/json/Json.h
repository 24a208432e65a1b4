// The JSON node of the program: objects keep their keys in stored order.
#pragma once

#include "core/json/JsonFwd.h"

#include <nlohmann/json.hpp>

namespace Orvane::Core {

// Deep equality that ignores the order of object keys; arrays compare item by item and
// numbers by value.
bool JsonEqual(const Json& a, const Json& b);

// Compact text: no insignificant white space, keys in stored order, UTF-8 unescaped.
std::string CompactText(const Json& node);

}
