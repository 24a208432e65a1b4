// Reading a grid's row or column list.
#include "toolkit/layouts/GridLength.h"

#include "core/services/TamselError.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace Tamsel {
namespace {

// Turns a track list such as "Auto, 26, 2*" into GridLength values in the order written.
// ParseGridLengths cuts the text at commas and hands each trimmed piece to Entry, which tries the
// Auto word, then a star, then plain pixels. An unreadable piece comes back as nullopt, and the
// first one ends the parse with an exception, so no partial list is returned.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsAuto(std::string_view entry)
{
    constexpr std::string_view autoWord = "auto";
    if (entry.size() != autoWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < entry.size(); ++i) {
        // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so only the two cases of each letter
        // match.
        if ((entry[i] | 0x20) != autoWord[i]) {
            return false;
        }
    }
    return true;
}

// Plain decimal notation only: no sign, exponent, "inf" or "nan".
std::optional<double> Length(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Even in fixed format from_chars accepts a minus, "inf" and "nan", hence the sign and
    // finiteness tests; stop != end refuses leftovers, as in "5px" or "1e3".
    if (text.empty() || text.front() == '-' || failure != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<GridLength> Entry(std::string_view entry)
{
    if (IsAuto(entry)) {
        return GridLength::Auto();
    }
    if (!entry.empty() && entry.back() == '*') {
        const std::string_view weight = entry.substr(0, entry.size() - 1);
        if (weight.empty()) {
            return GridLength::Star();
        }
        const auto value = Length(weight);
        return value ? std::optional(GridLength::Star(*value)) : std::nullopt;
    }
    const auto value = Length(entry);
    return value ? std::optional(GridLength::Pixels(*value)) : std::nullopt;
}

}

std::vector<GridLength> ParseGridLengths(std::string_view text)
{
    std::vector<GridLength> lengths;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const auto length = Entry(Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (!length) {
            throw InvalidDataError("Описание строк или столбцов сетки не читается: \"" + std::string(text) + "\".");
        }
        lengths.push_back(*length);
        if (comma == std::string_view::npos) {
            return lengths;
        }
        // After a trailing comma start equals the text's size, which substr allows; the empty
        // entry then fails, so "26," is refused.
        start = comma + 1;
    }
}

}
