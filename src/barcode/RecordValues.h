// Shared rules of the barcode records: NaN-aware equality, matching hashes, display text.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Barcode::RecordValues {

// Equal by value, with NaN equal to NaN.
template <class Number>
bool Same(Number a, Number b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Agrees with Same: every NaN hashes alike, and so do +0 and -0.
std::size_t HashNumber(double value);

inline void Combine(std::size_t& seed, std::size_t hash)
{
    seed ^= hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// "Name { Field = value, ... }", numbers in the current culture.
class DisplayText {
public:
    explicit DisplayText(std::string_view typeName);

    DisplayText& Text(std::string_view name, std::string_view value);
    DisplayText& Number(std::string_view name, double value);
    DisplayText& Number(std::string_view name, float value);
    DisplayText& Number(std::string_view name, std::optional<double> value);
    DisplayText& Integer(std::string_view name, std::int64_t value);

    std::string Finish() const;

private:
    std::string text_;
    bool first_ = true;
};

}
