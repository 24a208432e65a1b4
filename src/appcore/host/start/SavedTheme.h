// The theme saved in the settings file, read once before any window opens: every window of the run
// takes its look from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::SavedTheme {

inline constexpr std::int64_t SettingsLimit = 16384;

// runtime/profile/settings.json under the private root.
std::string SettingsPath();

// The settings file's "theme" as text; none when the file is missing, larger than the limit,
// unreadable, not JSON, or its "theme" is missing or no string.
std::optional<std::string> Read(const std::string& path = SettingsPath());

}
