// The theme of this run: read once at start and given to every window, the start-up windows too.
#pragma once

#include <string>

namespace Tamsel::ProgramTheme {

// "Dark" or "Light": the theme saved in the settings, "System" as the desktop's scheme (light when
// it reports none).
std::string Read();

}
