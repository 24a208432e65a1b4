// The typed reads of ValueRules on a value already looked up, without copying texts.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>

namespace Orvane::Core::ValueReads {

// The value under `key` of the object, nullptr when absent.
const Json* Member(const Json& object, std::string_view key);

// `value` is what `object` holds under `key` (nullptr when absent). Whenever it does not serve,
// ValueRules reads the key itself and raises its own error, so codes and fields stay the same.
const std::string& Text(const Json& object, const Json* value, std::string_view key);
double Number(const Json& object, const Json* value, std::string_view key);

}
