// The program's palette: named colour tokens with one value for the light look and one for the dark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// Knows the themes "Light" and "Dark"; every other theme (the program's "Gray") takes the light
// values and is left alone by Remap.
class DesignTokens {
public:
    DesignTokens() = delete;

    // The token's colour as "#RRGGBB": the dark value when the theme is exactly "Dark", the light
    // value for any other theme. A token not in the table is a programming fault: std::out_of_range.
    static std::string Hex(std::string_view token, std::string_view theme);

    // The token's colour as red, green, blue of Hex over 255, with the given alpha unchanged.
    static std::vector<double> Rgba(std::string_view token, std::string_view theme, double alpha);

    // A built-in colour of an element part turned into its token's colour under "Light" or "Dark",
    // keeping the colour's alpha; a colour the theme's map does not know comes back unchanged (pure
    // black text under "Light" excepted: it becomes the opaque Text colour).
    static std::vector<double> Remap(std::string_view theme, std::string_view part, const std::vector<double>& colour);
};

}
