// Reading a placement key as an integer, as loosely as a hand-edited page may write it.
#include "print/sheets/PlacementKey.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace Orvane::Print::PlacementKey {

namespace {

// Turns the text key of a placement into a 32-bit cell index by narrowing a view from both ends,
// taking one sign and then adding up digits. The format error quotes the key as it was given, not
// the trimmed view.
bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

[[noreturn]] void NotAnInteger(std::string_view key)
{
    throw std::invalid_argument("placement key is not an integer: \"" + std::string(key) + "\"");
}

}

std::int32_t Parse(std::string_view key)
{
    std::string_view text = key;
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    // Only one sign is taken, so "+-5" and "- 5" both fail in the digit loop.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Without this check a blank key or a lone sign would skip the digit loop and come out as 0.
    if (text.empty()) {
        NotAnInteger(key);
    }
    // Accumulated as a magnitude in 64 bits, so the most negative 32-bit value is reachable.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    bool overflow = false;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            NotAnInteger(key);
        }
        // Adding stops past the limit, so 64 bits are enough for a key of any length. The loop
        // still runs on, so "99999999999x" is reported as malformed, not as out of range.
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            overflow = magnitude > limit;
        }
    }
    if (overflow) {
        throw std::out_of_range("placement key is beyond 32 bits: \"" + std::string(key) + "\"");
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}
