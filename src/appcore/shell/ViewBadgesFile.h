// view-badges.json beside settings.json: whether the canvas draws its on-label hints. It is no
// setting of the settings file, and it never speaks: a file that does not read leaves the hints
// as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::ViewBadgesFile {

// Files of this many bytes or more are not read, and no more are written.
inline constexpr std::int32_t Limit = 1024;

// The file in the folder of the settings file.
std::string PathBeside(const std::string& settingsPath);

// `badges`, true when the key is absent; none when the file is missing, too long, unreadable, not
// a JSON object, or its `badges` is no boolean.
std::optional<bool> Read(const std::string& path);

// Replaces the file whole with {"badges":true} (15 bytes) or {"badges":false} (16); fails as the
// replacement fails, so that the window can tell the switch was not kept.
void Write(const std::string& path, bool shown);

}
