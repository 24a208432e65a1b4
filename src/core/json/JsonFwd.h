// The name of the program's JSON node, for headers that only pass nodes along; a file that
// builds or reads nodes includes core/Json.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Orvane::Core {

using Json = nlohmann::ordered_json;

}
