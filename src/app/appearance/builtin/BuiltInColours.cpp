// The colours the built-in look is written in: literals, the fixed surface colours and white veils.
#include "appearance/builtin/BuiltInColours.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace Tamsel::BuiltIn {
namespace {

// Parses colour literals into channel fractions and supplies the fixed colours, all of them built
// through Fractions. HexValue gives 0 to 15, or -1 for a character that is no hex digit; Hex
// relies on that to check the whole literal before it converts any pair.
int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    // The cast matters because tolower is undefined for negative char values other than EOF.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}

PaintValue Hex(std::string_view literal)
{
    // The emptiness test must come first, since front() on an empty view is undefined.
    const bool wellFormed = !literal.empty() && literal.front() == '#' && (literal.size() == 7 || literal.size() == 9)
        && std::all_of(literal.begin() + 1, literal.end(), [](char digit) { return HexValue(digit) >= 0; });
    if (!wellFormed) {
        throw std::invalid_argument("not a colour: " + std::string(literal));
    }
    // Joins the two digits starting at the given position: "DA" is 13 * 16 + 10 = 218, and 218 /
    // 255 is about 0.855.
    const auto byte = [literal](std::size_t at) { return (HexValue(literal[at]) * 16 + HexValue(literal[at + 1])) / 255.0; };
    if (literal.size() == 7) {
        return Fractions(byte(1), byte(3), byte(5), 1.0);
    }
    // Alpha sits in the first pair, so red starts at 3: "#80FF0000" gives red 1, green 0, blue 0
    // and alpha 128 / 255, about 0.502.
    return Fractions(byte(3), byte(5), byte(7), byte(1));
}

// Takes alpha last, unlike the eight-digit literals, and does not clamp the channels.
PaintValue Fractions(double red, double green, double blue, double alpha)
{
    return PaintValue::Color({red, green, blue, alpha});
}

PaintValue Transparent() { return Fractions(0, 0, 0, 0); }
PaintValue WhiteAt(double alpha) { return Fractions(1, 1, 1, alpha); }

PaintValue LightSurface() { return Fractions(0.9752525687217712, 0.9907439351081848, 1.0, 1.0); }
PaintValue DarkSurface() { return Fractions(0.19243916869163513, 0.21871286630630493, 0.25613224506378174, 1.0); }
PaintValue LightChrome() { return Fractions(0.8396762013435364, 0.9265438914299011, 0.9997143149375916, 1.0); }
PaintValue LightHeader() { return Fractions(214 / 255.0, 236 / 255.0, 1.0, 1.0); }
PaintValue DarkHeader() { return Fractions(32 / 255.0, 37 / 255.0, 45 / 255.0, 1.0); }
PaintValue LightViewport() { return Fractions(0.925182580947876, 0.9686896204948425, 1.0, 1.0); }
PaintValue DarkViewport() { return Fractions(0.12374895066022873, 0.14695245027542114, 0.17788618803024292, 1.0); }

}
