// The desktop's light or dark preference as the program asks it: the XDG desktop portal's answer on
// a desktop (DesktopColorScheme), a stand-in in tests, which then need no session bus.
#pragma once

#include <cstdint>
#include <optional>

namespace Tamsel {

class DesktopScheme {
public:
    // The portal's values of "color-scheme" in "org.freedesktop.appearance".
    static constexpr std::uint32_t NoPreference = 0;
    static constexpr std::uint32_t PrefersDark = 1;
    static constexpr std::uint32_t PrefersLight = 2;

    virtual ~DesktopScheme() = default;

    // The last value read or announced; none without a portal or with an answer that is no number.
    virtual std::optional<std::uint32_t> ColorScheme() const = 0;

protected:
    DesktopScheme() = default;
    DesktopScheme(const DesktopScheme&) = default;
    DesktopScheme& operator=(const DesktopScheme&) = default;
};

}
