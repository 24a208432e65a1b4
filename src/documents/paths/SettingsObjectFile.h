// A small settings file read as one JSON object.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

// The file's object; none when it is missing, larger than `limit`, no strict JSON or no object, so
// that its reader keeps its defaults. A link in its place is refused as Paths::NoLinks refuses it.
// `what` names the file in the failures the read raises within.
std::optional<Orvane::Core::Json> ReadSettingsObject(const std::string& path, std::int64_t limit, const std::string& what);

}
