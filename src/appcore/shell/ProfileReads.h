// Typed reads of the main window's profile files that the core reads do not give.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>

namespace Tamsel::ProfileReads {

// A number token without fraction or exponent within 32 bits; none for anything else, so that
// "1" and 1.0 are no version 1.
std::optional<std::int32_t> WholeInt32(const Orvane::Core::Json& node);

// The boolean under `key`. Absent or null gives the fallback; without one, and for any other
// kind, TamselError "INVALID_BOOLEAN" with the key.
bool Flag(const Orvane::Core::Json& object, const char* key, std::optional<bool> fallback);

}
