// The one rule for the theme shown, and the run's theme.
#include "host/theme/ProgramTheme.h"

#include "appcore/host/start/SavedTheme.h"
#include "host/theme/DesktopColorScheme.h"

namespace Tamsel::ProgramTheme {

std::string Shown(const std::optional<std::string>& asked, const DesktopScheme& desktop)
{
    if (asked == "Dark") {
        return "Dark";
    }
    if (asked == "Light" || asked == "Gray") {
        return "Light";
    }
    // An empty optional never equals 1, so a desktop without a portal gives "Light", as 0 and 2
    // do.
    return desktop.ColorScheme() == DesktopScheme::PrefersDark ? "Dark" : "Light";
}

std::string Read()
{
    // Its constructor reads the preference, and it goes when this call returns.
    const DesktopColorScheme desktop;
    return Shown(SavedTheme::Read(), desktop);
}

}
