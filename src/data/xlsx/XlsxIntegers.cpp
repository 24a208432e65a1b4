// Integers of workbook parts, parsed as the spreadsheet's own reader parses them.
#include "data/xlsx/XlsxIntegers.h"

#include "data/xlsx/Damaged.h"

#include <charconv>
#include <string>

namespace Tamsel::Xlsx {

namespace {

// The white space an integer may carry around it: tab to carriage return and the space.
bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    while (!text.empty() && Blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && Blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus of its own but no plus; the sign was taken above, so a second one fails.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t RequireInteger(std::string_view text, std::string_view what)
{
    const std::optional<std::int32_t> value = ParseInteger(text);
    if (!value) {
        throw Damaged(std::string(what) + " is not a 32-bit integer: " + std::string(text.substr(0, 64)));
    }
    return *value;
}

}
