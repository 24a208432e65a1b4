// Reading the optional members of a text element that layout uses; the element itself may be absent.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>

namespace Orvane::Rendering::TextElementReads {

// The number under key when present and not null (ValueRules::N, failing on another kind), else 0.
double NumberOrZero(const Core::Json* element, std::string_view key);
// The string under key when present and not null (ValueRules::S), else the fallback.
std::string StringOr(const Core::Json* element, std::string_view key, std::string_view fallback);
// The flag as AuthoringValues::Flag reads it; the fallback without an element.
bool FlagOr(const Core::Json* element, std::string_view key, bool fallback);

}
