// One row or column of a grid: sized to its content, a fixed number of pixels, or a weighted share
// of the space the other tracks leave.
#pragma once

#include <string_view>
#include <vector>

namespace Tamsel {

struct GridLength {
    enum class Kind { Auto, Pixels, Star };

    Kind Sizing = Kind::Star;
    // Pixels for a fixed track, the weight for a star; unused for Auto.
    double Value = 1;

    static GridLength Auto() { return {Kind::Auto, 0}; }
    static GridLength Pixels(double pixels) { return {Kind::Pixels, pixels}; }
    static GridLength Star(double weight = 1) { return {Kind::Star, weight}; }

    friend bool operator==(const GridLength&, const GridLength&) = default;
};

// Reads a track list as the windows write it, comma separated: "Auto" (any letter case), a
// non-negative number of pixels ("26", "0.5"), or a star with an optional non-negative weight
// ("*", "2*", "0.25*"); spaces around an entry are allowed. Any other text fails with an
// InvalidDataError that quotes it.
std::vector<GridLength> ParseGridLengths(std::string_view text);

}
