// The per-user choice of default applications (mimeapps.list), edited for one key only.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::MimeAppsList {

// The text with "type=desktopFile" as the only entry of the type in [Default Applications]
// (the group is added at the end when missing). Every other line is kept as it was; the result
// ends with a line feed. A text that already holds exactly that entry comes back unchanged.
std::string WithDefault(std::string_view text, std::string_view type, std::string_view desktopFile);

}
