// The number text of the program's own writers (SVG path data and documents, PDF correction).
#include "rendering/geometry/WriterNumber.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

namespace Orvane::Rendering::Geometry {

namespace {

constexpr int SignificantDigits = 15;
constexpr int MaxDecimals = 9;

// The significant digits the writers keep of a value's magnitude: digits[i] stands for
// 10^(exponent − i); none for a value that rounds to zero.
struct WrittenDigits {
    char digits[SignificantDigits + 1];
    std::size_t count = 0;
    int exponent = 0;
};

WrittenDigits DigitsOf(double value)
{
    if (!std::isfinite(value)) {
        throw Tamsel::TamselError("RENDER_NUMBER_RANGE", "");
    }
    WrittenDigits written;
    char* const digits = written.digits;
    std::size_t& count = written.count;
    int& exponent = written.exponent;
    // d.dddddddddddddde±x: the value correctly rounded to 15 significant digits.
    char buffer[64];
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
        std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(converted.ptr - buffer));
    const std::size_t exponentAt = text.find('e');
    digits[count++] = text[0];
    for (const char digit : text.substr(2, exponentAt - 2)) {
        digits[count++] = digit;
    }
    std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    // Keep the digits down to 10^−9 and round the rest away.
    const int kept = exponent + MaxDecimals + 1;
    if (kept < static_cast<int>(count)) {
        const bool roundUp = kept >= 0 && digits[static_cast<std::size_t>(kept)] >= '5';
        count = static_cast<std::size_t>(std::max(kept, 0));
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                std::memmove(digits + 1, digits, count);
                digits[0] = '1';
                ++count;
                ++exponent;
            }
        }
    }
    while (count > 0 && digits[count - 1] == '0') {
        --count;
    }
    return written;
}

// Floats from 1e-10 up to 1e6, nearly every coordinate of a scene, in units of 10^−9 without
// decimal conversion: the exact value rounded half to even at its 15th significant digit, as
// to_chars rounds, then half away from zero to nine decimals. None for other values.
std::optional<std::uint64_t> NanoUnitsOfFloat(double magnitude)
{
    const auto single = static_cast<float>(magnitude);
    if (static_cast<double>(single) != magnitude || !(magnitude >= 1e-10 && magnitude < 1e6)) {
        return std::nullopt;
    }
    // GCC's 128-bit integers: the scaled mantissa needs up to 104 bits.
    __extension__ typedef unsigned __int128 Wide;
    constexpr std::uint64_t PowersOfTen[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000,
        100'000'000, 1'000'000'000, 10'000'000'000, 100'000'000'000, 1'000'000'000'000, 10'000'000'000'000,
        100'000'000'000'000, 1'000'000'000'000'000, 10'000'000'000'000'000, 100'000'000'000'000'000,
        1'000'000'000'000'000'000};
    // magnitude = mantissa / 2^shift exactly, 4 <= shift <= 57 in this range.
    int binaryExponent = 0;
    const float fraction = std::frexp(single, &binaryExponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    const int shift = 24 - binaryExponent;
    // The decimal exponent e of the leading digit: 10^e <= magnitude, -10 <= e <= 5.
    int decimalExponent = 5;
    const auto reaches = [&](int e) {
        return e >= 0 ? Wide(mantissa) >= (Wide(PowersOfTen[e]) << shift)
                      : Wide(mantissa) * PowersOfTen[-e] >= (Wide(1) << shift);
    };
    while (decimalExponent > -10 && !reaches(decimalExponent)) {
        --decimalExponent;
    }
    // The 15th significant digit is `below` digits under 10^−9.
    const int below = 5 - decimalExponent;
    const Wide scaled = Wide(mantissa) * PowersOfTen[9] * PowersOfTen[below];
    Wide significant = scaled >> shift;
    const Wide rest = scaled - (significant << shift);
    const Wide half = Wide(1) << (shift - 1);
    if (rest > half || (rest == half && (significant & 1) != 0)) {
        ++significant;
    }
    auto units = static_cast<std::uint64_t>(significant / PowersOfTen[below]);
    if (below > 0 && 2 * static_cast<std::uint64_t>(significant % PowersOfTen[below]) >= PowersOfTen[below]) {
        ++units;
    }
    return units;
}

constexpr std::uint64_t NanoUnit = 1'000'000'000;

// A nonzero number of units of 10^−9 as it is written: its whole part, and its decimals without
// their trailing zeros, `decimalCount` of them (none when the number is whole).
struct NanoParts {
    std::uint64_t whole = 0;
    std::uint64_t decimals = 0;
    int decimalCount = 0;
};

NanoParts PartsOf(std::uint64_t units)
{
    NanoParts parts{units / NanoUnit, units % NanoUnit, 0};
    if (parts.decimals != 0) {
        parts.decimalCount = MaxDecimals;
        while (parts.decimals % 10 == 0) {
            parts.decimals /= 10;
            --parts.decimalCount;
        }
    }
    return parts;
}

std::size_t DigitCount(std::uint64_t value)
{
    std::size_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

void AppendNanoUnits(std::string& out, bool negative, std::uint64_t units)
{
    if (units == 0) {
        out += '0';
        return;
    }
    if (negative) {
        out += '-';
    }
    const NanoParts parts = PartsOf(units);
    char buffer[24];
    const auto whole = std::to_chars(buffer, buffer + sizeof buffer, parts.whole);
    out.append(buffer, whole.ptr);
    if (parts.decimalCount == 0) {
        return;
    }
    out += '.';
    const auto digits = std::to_chars(buffer, buffer + sizeof buffer, parts.decimals);
    out.append(static_cast<std::size_t>(parts.decimalCount - (digits.ptr - buffer)), '0');
    out.append(buffer, digits.ptr);
}

std::size_t NanoUnitsLength(bool negative, std::uint64_t units)
{
    if (units == 0) {
        return 1;
    }
    const NanoParts parts = PartsOf(units);
    return (negative ? 1 : 0) + DigitCount(parts.whole)
         + (parts.decimalCount == 0 ? 0 : 1 + static_cast<std::size_t>(parts.decimalCount));
}

}

void AppendWriterNumber(std::string& out, double value)
{
    if (const std::optional<std::uint64_t> units = NanoUnitsOfFloat(std::fabs(value))) {
        AppendNanoUnits(out, value < 0, *units);
        return;
    }
    const WrittenDigits written = DigitsOf(value);
    const std::size_t count = written.count;
    const int exponent = written.exponent;
    if (count == 0) {
        out += '0';
        return;
    }

    const std::string_view significant(written.digits, count);
    if (value < 0) {
        out += '-';
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += significant;
        return;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (count <= integerDigits) {
        out += significant;
        out.append(integerDigits - count, '0');
        return;
    }
    out += significant.substr(0, integerDigits);
    out += '.';
    out += significant.substr(integerDigits);
}

std::size_t WriterNumberLength(double value)
{
    if (const std::optional<std::uint64_t> units = NanoUnitsOfFloat(std::fabs(value))) {
        return NanoUnitsLength(value < 0, *units);
    }
    return WriterNumber(value).size();
}

float WrittenFloat(float value)
{
    // From here up nine decimals hold more than single precision does: the text reads back as the value.
    constexpr float ExactFrom = 1.0f / 32;
    if (std::isfinite(value) && std::fabs(value) >= ExactFrom) {
        return value;
    }
    const WrittenDigits written = DigitsOf(value);
    if (written.count == 0) {
        return 0;
    }
    // At most nine decimals of at most nine digits: the mantissa and the power of ten are exact
    // doubles, and one division rounds as reading the decimal text does.
    constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    std::uint64_t mantissa = 0;
    for (std::size_t i = 0; i < written.count; ++i) {
        mantissa = mantissa * 10 + std::uint64_t(written.digits[i] - '0');
    }
    const auto decimals = static_cast<std::size_t>(static_cast<int>(written.count) - 1 - written.exponent);
    const double magnitude = double(mantissa) / PowersOfTen[decimals];
    return static_cast<float>(value < 0 ? -magnitude : magnitude);
}

std::string WriterNumber(double value)
{
    std::string text;
    AppendWriterNumber(text, value);
    return text;
}

}
