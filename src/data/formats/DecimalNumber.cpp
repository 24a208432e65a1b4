// Raw cell numbers read in the invariant culture, their 15-significant-digit decimal form and its rounding.
#include "data/formats/DecimalNumber.h"

#include "data/formats/FormatCulture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Tamsel {

namespace {

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

bool IsInvariantSpace(char character) { return character == ' ' || (character >= '\t' && character <= '\r'); }

// The decimal exponent of the first significant digit of a syntactically valid number text, to tell
// a value too small for a double (zero) from one too large (not finite).
long long MagnitudeExponent(std::string_view number)
{
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t pointAt = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t significantAt = mantissa.find_first_of("123456789");
    if (significantAt == std::string_view::npos) {
        return -1;
    }
    long long exponent = significantAt < pointAt ? static_cast<long long>(pointAt - significantAt) - 1
                                                 : -static_cast<long long>(significantAt - pointAt);
    if (exponentAt < number.size()) {
        std::size_t position = exponentAt + 1;
        const bool negative = number[position] == '-';
        if (number[position] == '+' || number[position] == '-') {
            ++position;
        }
        long long written = 0;
        for (; position < number.size(); ++position) {
            written = std::min<long long>(written * 10 + (number[position] - '0'), 1'000'000'000);
        }
        exponent += negative ? -written : written;
    }
    return exponent;
}

// Digits with at most one point and at least one digit, then an optional exponent with digits.
bool IsNumberSyntax(std::string_view number)
{
    std::size_t position = 0;
    std::size_t digits = 0;
    while (position < number.size() && IsDigit(number[position])) {
        ++position;
        ++digits;
    }
    if (position < number.size() && number[position] == '.') {
        ++position;
        while (position < number.size() && IsDigit(number[position])) {
            ++position;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (position < number.size() && (number[position] == 'e' || number[position] == 'E')) {
        ++position;
        if (position < number.size() && (number[position] == '+' || number[position] == '-')) {
            ++position;
        }
        const std::size_t exponentStart = position;
        while (position < number.size() && IsDigit(number[position])) {
            ++position;
        }
        if (position == exponentStart) {
            return false;
        }
    }
    return position == number.size();
}

}

std::optional<double> ParseInvariant(std::string_view raw)
{
    while (!raw.empty() && IsInvariantSpace(raw.front())) {
        raw.remove_prefix(1);
    }
    while (!raw.empty() && IsInvariantSpace(raw.back())) {
        raw.remove_suffix(1);
    }
    bool negative = false;
    if (!raw.empty() && (raw.front() == '+' || raw.front() == '-')) {
        negative = raw.front() == '-';
        raw.remove_prefix(1);
    }
    if (!IsNumberSyntax(raw)) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (MagnitudeExponent(raw) >= 0) {
            return std::nullopt;
        }
        value = 0;
    } else if (error != std::errc{} || end != raw.data() + raw.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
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

DecimalDigits FifteenDigits(double value)
{
    DecimalDigits decimal;
    if (value == 0 || !std::isfinite(value)) {
        return decimal;
    }
    // d.dddddddddddddde±x: 15 significant digits and the exponent.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
    const std::size_t exponentAt = scientific.find('e');
    decimal.Digits.reserve(15);
    for (const char character : scientific.substr(0, exponentAt)) {
        if (character != '.') {
            decimal.Digits += character;
        }
    }
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(exponentAt + 1);
    const std::size_t digitsAt = exponentText.front() == '+' || exponentText.front() == '-' ? 1 : 0;
    std::from_chars(exponentText.data() + digitsAt, exponentText.data() + exponentText.size(), exponent);
    decimal.Point = (exponentText.front() == '-' ? -exponent : exponent) + 1;
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0') {
        decimal.Digits.pop_back();
    }
    return decimal;
}

std::string GeneralText(std::string_view raw, double value, const FormatCulture& culture)
{
    const std::size_t unsignedAt = std::min(raw.find_first_not_of('-'), raw.size());
    if (std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(unsignedAt), raw.end(), IsDigit)) {
        return std::string(raw);
    }
    const DecimalDigits decimal = FifteenDigits(value);
    if (decimal.IsZero()) {
        return "0";
    }
    // The 15-digit general form switches to an exponent below 1E-5 and from 1E+15.
    const int exponent = decimal.Point - 1;
    if (exponent < -5 || exponent >= 15) {
        return std::string(raw);
    }
    std::string text;
    if (value < 0) {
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
