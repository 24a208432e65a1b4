// The device identity this program gives the workspace client: the profile's device id, the
// machine's fingerprint and the computer's name.
#pragma once

#include "core/json/Json.h"

#include <optional>
#include <string_view>

namespace Tamsel::WorkspaceDevice {

// Kept once under the private root.
inline constexpr std::string_view FileName = "runtime/profile/device-id";

// {"deviceId", "fingerprint", "name"}; none when the system gives no machine id.
std::optional<Orvane::Core::Json> Identity();

}
