// Reads of optional element members that scene construction shares.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>

namespace Orvane::Rendering::Construction {

// The text under `key`, `fallback` when the key is missing or null; the typed reader's error for
// any other value that is not a text.
std::string TextOr(const Core::Json& element, std::string_view key, std::string_view fallback);

}
