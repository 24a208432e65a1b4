// Values that differ from label to label in the benchmarks: numbers with leading zeros and
// retail codes with their check digit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace DistinctValues {

// The digits followed by their GS1 check digit (weights 3 and 1 from the right).
inline std::string WithCheckDigit(const std::string& digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[digits.size() - 1 - i] - '0';
        sum += i % 2 == 0 ? 3 * digit : digit;
    }
    return digits + char('0' + (10 - sum % 10) % 10);
}

inline std::string Padded(std::uint64_t number, std::size_t width)
{
    std::string text = std::to_string(number);
    return std::string(width - std::min(width, text.size()), '0') + text;
}

}
