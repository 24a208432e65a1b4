// One rule for the theme shown, whoever reads the settings: the run's first window from the settings
// file before anything opens, the main window from the settings it loaded, "Как в системе" included.
// The desktop is a stand-in for the portal's answer, so no session bus is needed.
#include "appcore/host/start/SavedTheme.h"
#include "appcore/shell/SettingsFile.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "host/theme/DesktopScheme.h"
#include "host/theme/ProgramTheme.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Tamsel {
namespace {

class DesktopSchemeStandIn final : public DesktopScheme {
public:
    explicit DesktopSchemeStandIn(std::optional<std::uint32_t> scheme) : scheme_(scheme) {}
    std::optional<std::uint32_t> ColorScheme() const override { return scheme_; }

private:
    std::optional<std::uint32_t> scheme_;
};

// A settings file as the program writes it, with the theme given.
std::string SettingsWithTheme(const std::string& theme)
{
    Orvane::Core::Json settings = Orvane::Core::Json::parse(
        R"({"version":1,"theme":"Dark","language":"ru","units":"mm","qualityDPI":0,"outputWarnings":true})");
    settings["theme"] = theme;
    return settings.dump();
}

TEST(ProgramTheme, TheFirstWindowAndTheSettingsShowOneThemeForEveryProfileAndDesktop)
{
    const struct {
        const char* name;
        std::optional<std::uint32_t> scheme;
        const char* system;
    } desktops[] = {
        {"the portal says dark", DesktopScheme::PrefersDark, "Dark"},
        {"the portal says light", DesktopScheme::PrefersLight, "Light"},
        {"no preference", DesktopScheme::NoPreference, "Light"},
        {"a scheme the portal does not define", 7, "Light"},
        {"no portal", std::nullopt, "Light"},
    };
    const struct {
        const char* name;
        // None: no settings file, as at a first start.
        std::optional<std::string> theme;
        // What the settings hold once read, one of the choices the settings window offers.
        const char* held;
        // None: as the desktop shows.
        std::optional<std::string> shown;
    } profiles[] = {
        {"first start", std::nullopt, "System", std::nullopt},
        {"dark", "Dark", "Dark", "Dark"},
        {"light", "Light", "Light", "Light"},
        {"gray", "Gray", "Light", "Light"},
        {"as the system", "System", "System", std::nullopt},
        {"garbage", "Sepia", "System", std::nullopt},
    };
    for (const auto& desktop : desktops) {
        const DesktopSchemeStandIn scheme(desktop.scheme);
        for (const auto& profile : profiles) {
            SCOPED_TRACE(std::string(desktop.name) + ", " + profile.name);
            const TempFolder folder {Paths::At("runtime/theme-tests/" + Orvane::Core::GuidText::NewCompact()),
                {Paths::At("runtime/theme-tests")}};
            const std::string path = folder.Path("settings.json");
            if (profile.theme) {
                folder.Write("settings.json", SettingsWithTheme(*profile.theme));
            }
            const std::string expected = profile.shown.value_or(desktop.system);

            EXPECT_EQ(ProgramTheme::Shown(SavedTheme::Read(path), scheme), expected) << "the first window";
            // Read after: a file that does not load is set aside.
            const LoadedSettings loaded = SettingsFile(path).Load("ru");
            EXPECT_EQ(loaded.values.theme, profile.held);
            EXPECT_EQ(ProgramTheme::Shown(loaded.values.theme, scheme), expected) << "the main window";
        }
    }
}

}
}
