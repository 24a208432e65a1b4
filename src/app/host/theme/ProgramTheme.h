// The theme every window shows for the one the settings ask for, and the run's theme: read once at
// start and given to every window, the start-up windows too.
#pragma once

#include <optional>
#include <string>

namespace Tamsel {
class DesktopScheme;
}

namespace Tamsel::ProgramTheme {

// "Dark" or "Light": "Dark" and "Light" as asked and "Gray" as "Light" (the settings keep no gray
// look); "System" as the desktop prefers, dark only when it says so. Nothing asked (a first start)
// or a name the settings do not know counts as "System", which the settings then hold too.
std::string Shown(const std::optional<std::string>& asked, const DesktopScheme& desktop);

// The settings file's theme, shown by that rule after the desktop's preference read now.
std::string Read();

}
