// Numbers written for people in the current culture (ru-RU): decimal comma, no grouping unless asked.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane::Core::CultureNumbers {

// The shortest text that reads back as the same value ("0,33", "69,242424" for a float).
std::string Shortest(double value);
std::string Shortest(float value);

// Exactly `decimals` digits after the separator, halves rounded away from zero ("58,0000").
std::string Fixed(double value, int decimals);

// At most `decimals` digits after the separator, trailing zeros dropped, halves rounded away from
// zero ("12,5" for 12.5 with three); a value that rounds to zero is "0", never "-0".
std::string AtMost(double value, int decimals);

std::string Integer(std::int64_t value);

// With ru-RU digit grouping ("999 999 999 999" with no-break spaces).
std::string Grouped(std::int64_t value);

}
