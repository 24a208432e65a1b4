// The default reading of a profile value file: the strict reader's private-file form.
#pragma once

#include "core/json/JsonFwd.h"

#include <string_view>

namespace Tamsel::PrivateValueParser {

// One JSON object, repeated names refused, at most 64 MiB; invalid-data failures.
Orvane::Core::Json Parse(std::string_view bytes);

}
