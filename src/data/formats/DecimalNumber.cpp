// Raw cell numbers read in the invariant culture, their 15-significant-digit decimal form and its rounding.
#include "data/formats/DecimalNumber.h"

#include "data/formats/FormatCulture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace Tamsel {

namespace {

constexpr std::size_t SignificantDigits = 15;

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

bool IsInvariantSpace(char character) { return character == ' ' || (character >= '\t' && character <= '\r'); }

std::string_view Trimmed(std::string_view raw)
{
    while (!raw.empty() && IsInvariantSpace(raw.front())) {
        raw.remove_prefix(1);
    }
    while (!raw.empty() && IsInvariantSpace(raw.back())) {
        raw.remove_suffix(1);
    }
    return raw;
}

// Powers of ten a double holds exactly.
constexpr std::array<double, 23> ExactPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// An unsigned number text split into its first 15 significant digits, the decimal exponent of
// the digit after them, and whether any further significant digit was cut off.
struct ScannedNumber {
    std::array<char, SignificantDigits> Digits{};
    std::size_t Count = 0;
    long long Point = 0;
    bool Cut = false;
};

// The exponent digits after "e" with their sign, clamped far beyond any double's range.
long long WrittenExponent(std::string_view exponent)
{
    const bool negative = exponent.front() == '-';
    if (exponent.front() == '+' || exponent.front() == '-') {
        exponent.remove_prefix(1);
    }
    long long written = 0;
    for (const char digit : exponent) {
        written = std::min<long long>(written * 10 + (digit - '0'), 1'000'000'000);
    }
    return negative ? -written : written;
}

// Digits with at most one point and at least one digit, then an optional exponent with digits.
std::optional<ScannedNumber> Scan(std::string_view number)
{
    ScannedNumber scanned;
    std::size_t at = 0;
    std::size_t digits = 0;
    bool afterPoint = false;
    for (; at < number.size(); ++at) {
        const char character = number[at];
        if (character == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!IsDigit(character)) {
            break;
        }
        ++digits;
        if (scanned.Count == 0 && character == '0') {
            scanned.Point -= afterPoint ? 1 : 0;
        } else if (scanned.Count < SignificantDigits) {
            scanned.Digits[scanned.Count++] = character;
            scanned.Point += afterPoint ? 0 : 1;
        } else {
            scanned.Cut = scanned.Cut || character != '0';
            scanned.Point += afterPoint ? 0 : 1;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        const std::size_t exponentAt = at + 1;
        at = exponentAt;
        if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
            ++at;
        }
        const std::size_t exponentDigits = at;
        while (at < number.size() && IsDigit(number[at])) {
            ++at;
        }
        if (at == exponentDigits || at != number.size()) {
            return std::nullopt;
        }
        scanned.Point += WrittenExponent(number.substr(exponentAt));
    }
    if (at != number.size()) {
        return std::nullopt;
    }
    while (scanned.Count > 0 && scanned.Digits[scanned.Count - 1] == '0') {
        --scanned.Count;
    }
    return scanned;
}

// The value of the scanned digits where one exact operation gives it correctly rounded: at most
// 15 digits (below 2^53) times or over an exact power of ten.
std::optional<double> ExactValue(const ScannedNumber& scanned)
{
    if (scanned.Cut) {
        return std::nullopt;
    }
    if (scanned.Count == 0) {
        return 0.0;
    }
    std::int64_t mantissa = 0;
    for (std::size_t digit = 0; digit < scanned.Count; ++digit) {
        mantissa = mantissa * 10 + (scanned.Digits[digit] - '0');
    }
    const long long exponent = scanned.Point - static_cast<long long>(scanned.Count);
    const auto limit = static_cast<long long>(ExactPowersOfTen.size()) - 1;
    if (exponent < -limit || exponent > limit) {
        return std::nullopt;
    }
    const auto scaled = static_cast<double>(mantissa);
    return exponent >= 0 ? scaled * ExactPowersOfTen[static_cast<std::size_t>(exponent)]
                         : scaled / ExactPowersOfTen[static_cast<std::size_t>(-exponent)];
}

}

std::optional<RawNumber> RawNumber::Parse(std::string_view raw)
{
    raw = Trimmed(raw);
    bool negative = false;
    if (!raw.empty() && (raw.front() == '+' || raw.front() == '-')) {
        negative = raw.front() == '-';
        raw.remove_prefix(1);
    }
    const std::optional<ScannedNumber> scanned = Scan(raw);
    if (!scanned) {
        return std::nullopt;
    }
    RawNumber number;
    if (const std::optional<double> exact = ExactValue(*scanned)) {
        number.Value = *exact;
    } else {
        const auto [end, error] =
            std::from_chars(raw.data(), raw.data() + raw.size(), number.Value, std::chars_format::general);
        if (error == std::errc::result_out_of_range) {
            // Too small for a double is zero; too large is not finite.
            if (scanned->Point > 0) {
                return std::nullopt;
            }
            number.Value = 0;
        } else if (error != std::errc{} || end != raw.data() + raw.size()) {
            return std::nullopt;
        }
    }
    if (!std::isfinite(number.Value)) {
        return std::nullopt;
    }
    // The text's own digits are the value's 15-digit form when it has no more than 15 of them:
    // the double lies within half a unit of its 17th digit of the text. Subnormal doubles hold fewer digits.
    if (!scanned->Cut && std::fabs(number.Value) >= std::numeric_limits<double>::min()) {
        number.Fifteen.Digits.assign(scanned->Digits.data(), scanned->Count);
        number.Fifteen.Point = static_cast<int>(scanned->Point);
    } else {
        number.Fifteen = DecimalDigits::Of(number.Value);
    }
    number.Value = negative ? -number.Value : number.Value;
    return number;
}

void DecimalDigits::RoundToDecimals(int decimals)
{
    // Digits kept: those before the point and `decimals` after it.
    const long long kept = static_cast<long long>(Point) + decimals;
    if (kept >= static_cast<long long>(Digits.size())) {
        return;
    }
    if (kept < 0) {
        Digits.clear();
        Point = 0;
        return;
    }
    const bool up = Digits[static_cast<std::size_t>(kept)] >= '5';
    Digits.resize(static_cast<std::size_t>(kept));
    if (up) {
        std::size_t position = Digits.size();
        while (position > 0 && Digits[position - 1] == '9') {
            --position;
        }
        Digits.resize(position);
        if (position == 0) {
            Digits.assign(1, '1');
            ++Point;
        } else {
            ++Digits[position - 1];
        }
    }
    while (!Digits.empty() && Digits.back() == '0') {
        Digits.pop_back();
    }
    if (Digits.empty()) {
        Point = 0;
    }
}

DecimalDigits DecimalDigits::Of(double value)
{
    DecimalDigits decimal;
    if (value == 0 || !std::isfinite(value)) {
        return decimal;
    }
    // d.dddddddddddddde±x: 15 significant digits and the exponent.
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
    const std::size_t exponentAt = scientific.find('e');
    for (const char character : scientific.substr(0, exponentAt)) {
        if (character != '.') {
            decimal.Digits += character;
        }
    }
    decimal.Point = static_cast<int>(WrittenExponent(scientific.substr(exponentAt + 1))) + 1;
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0') {
        decimal.Digits.pop_back();
    }
    return decimal;
}

std::string GeneralText(std::string_view raw, const RawNumber& number, const FormatCulture& culture)
{
    const std::size_t unsignedAt = std::min(raw.find_first_not_of('-'), raw.size());
    if (std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(unsignedAt), raw.end(), IsDigit)) {
        return std::string(raw);
    }
    const DecimalDigits& decimal = number.Fifteen;
    if (decimal.IsZero()) {
        return "0";
    }
    // The 15-digit general form switches to an exponent below 1E-5 and from 1E+15.
    const int exponent = decimal.Point - 1;
    if (exponent < -5 || exponent >= 15) {
        return std::string(raw);
    }
    std::string text;
    if (number.Value < 0) {
        text += culture.MinusSign;
    }
    const auto integerDigits = static_cast<std::size_t>(std::max(decimal.Point, 0));
    if (integerDigits == 0) {
        text += '0';
    } else {
        text.append(decimal.Digits, 0, integerDigits);
        text.append(integerDigits - std::min(integerDigits, decimal.Digits.size()), '0');
    }
    if (decimal.Digits.size() > integerDigits) {
        text += culture.DecimalSeparator;
        text.append(static_cast<std::size_t>(std::max(-decimal.Point, 0)), '0');
        text.append(decimal.Digits, integerDigits, std::string::npos);
    }
    return text;
}

}
