/*
 * Turns channel fractions into hexadecimal text and back by way of whole bytes 0..255, so a colour
 * that makes the round trip comes back snapped to a multiple of 1/255. Writing rounds each channel
 * in ChannelByte; reading checks the length first and then takes the digits in pairs through
 * HexDigit. Nothing is kept between calls.
 */
#include "appcore/authoring/ColorCodes.h"

#include "core/text/CultureNumbers.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tamsel {
namespace {

constexpr double ByteScale = 255;
constexpr std::size_t OpaqueDigits = 6;
constexpr std::size_t TranslucentDigits = 8;

// The clamp comes after the rounding and keeps the byte within two hexadecimal digits: 0.5 gives
// 127.5, then 128, while 1.2 gives 306, held to 255.
int ChannelByte(double fraction)
{
    // nearbyint under the default rounding mode rounds ties to even.
    return static_cast<int>(std::clamp(std::nearbyint(fraction * ByteScale), 0.0, ByteScale));
}

std::optional<int> HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return std::nullopt;
}

}

std::string ColorCode(std::span<const double> color)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const double alpha = color.size() > 3 ? color[3] : 1;
    const std::size_t channels = alpha < 1 ? 4 : 3;
    std::string code = "#";
    for (std::size_t i = 0; i < channels; ++i) {
        // The first three channels are read without a size check, so the caller must pass at least
        // three.
        const int byte = ChannelByte(i < 3 ? color[i] : alpha);
        code += Digits[byte / 16];
        code += Digits[byte % 16];
    }
    return code;
}

std::optional<std::vector<double>> ParseColorCode(std::string_view text)
{
    std::string_view digits = WhiteSpaceText::Trim(text);
    while (digits.starts_with('#')) {
        digits.remove_prefix(1);
    }
    if (digits.size() != OpaqueDigits && digits.size() != TranslucentDigits) {
        return std::nullopt;
    }
    // Starting from ones leaves alpha opaque when six digits fill only the first three channels.
    std::vector<double> color(4, 1.0);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const std::optional<int> high = HexDigit(digits[i]);
        const std::optional<int> low = HexDigit(digits[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        // The digit pair at i belongs to channel i / 2: "80" at i = 6 gives 128 / 255, about
        // 0.502, as alpha.
        color[i / 2] = (*high * 16 + *low) / ByteScale;
    }
    return color;
}

std::string Percent(double fraction)
{
    // Nothing is clamped here; 0.125 gives the tie 12.5 and so "12 %".
    return Orvane::Core::CultureNumbers::Integer(static_cast<std::int64_t>(std::nearbyint(fraction * 100))) + " %";
}

}
