// Reading typed numbers with std::from_chars, which knows no locale, after checking the shape the
// invariant culture allows (from_chars alone would take "inf", "nan" and hexadecimal digits).
#include "core/text/TypedNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Orvane::Core::TypedNumbers {
namespace {

// The invariant culture's white space: tab to carriage return, and the space.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// [sign] digits [. digits] or [sign] . digits, then [e [sign] digits]: at least one mantissa digit.
bool IsFloatText(std::string_view text)
{
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

// Whether a number of that shape lies below 1 in magnitude (its first significant digit is right of
// the decimal point once the exponent is applied): what tells too small from too large when
// from_chars finds it out of range.
bool BelowOne(std::string_view number)
{
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t significant = mantissa.find_first_of("123456789");
    if (significant == std::string_view::npos) {
        return true;
    }
    // The power of ten of the first significant digit, before the exponent.
    long long power = significant < point ? static_cast<long long>(point - significant) - 1
                                          : -static_cast<long long>(significant - point);
    if (exponentAt != std::string_view::npos) {
        std::string_view exponent = number.substr(exponentAt + 1);
        const bool negative = exponent.front() == '-';
        exponent.remove_prefix(exponent.front() == '+' || negative ? 1 : 0);
        long long shift = 0;
        // An exponent beyond long long is beyond any double either way: its sign decides.
        if (std::from_chars(exponent.data(), exponent.data() + exponent.size(), shift).ec != std::errc()) {
            return negative;
        }
        // Held well inside long long, far beyond any double's range, so that the sum cannot overflow.
        shift = std::min(shift, 1LL << 40);
        power += negative ? -shift : shift;
    }
    return power < 0;
}

}

std::optional<double> Read(std::string_view text)
{
    std::string number(Trimmed(text));
    std::replace(number.begin(), number.end(), ',', '.');
    if (!IsFloatText(number)) {
        return std::nullopt;
    }
    // from_chars takes no plus sign.
    const std::size_t start = number.front() == '+' ? 1 : 0;
    const char* end = number.data() + number.size();
    double value = 0;
    auto [stop, error] = std::from_chars(number.data() + start, end, value);
    if (error == std::errc::result_out_of_range && BelowOne(number)) {
        value = 0;
        error = std::errc();
    }
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}
