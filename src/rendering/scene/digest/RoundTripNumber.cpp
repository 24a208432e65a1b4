// The number text of digested scene rows: the shortest form that reads back at the value's own precision.
#include "rendering/scene/digest/RoundTripNumber.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Orvane::Rendering {

namespace {

template <class Floating>
void Append(std::string& out, Floating value, int positionalLimit)
{
    if (!std::isfinite(value)) {
        throw Tamsel::TamselError("RENDER_NUMBER_RANGE", "");
    }
    if (std::signbit(value)) {
        out += '-';
    }
    if (value == 0) {
        out += '0';
        return;
    }
    // The shortest round-trip digits as d.ddde±x, so digits and exponent need no further rounding.
    char buffer[48];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t exponentAt = text.find('e', 1);
    const std::string_view fraction = exponentAt > 2 ? text.substr(2, exponentAt - 2) : std::string_view();
    // The exponent is a sign and at least two digits.
    int scientific = 0;
    for (const char digit : text.substr(exponentAt + 2)) {
        scientific = scientific * 10 + (digit - '0');
    }
    if (text[exponentAt + 1] == '-') {
        scientific = -scientific;
    }

    const int n = 1 + static_cast<int>(fraction.size());
    const int e = scientific + 1;
    if (e < -3 || e > std::max(n, positionalLimit)) {
        out += text[0];
        if (!fraction.empty()) {
            out += '.';
            out += fraction;
        }
        out += 'E';
        out += scientific < 0 ? '-' : '+';
        const int magnitude = std::abs(scientific);
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return;
    }
    if (e <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e), '0');
        out += text[0];
        out += fraction;
        return;
    }
    // e of the n digits stand before the point.
    out += text[0];
    const auto before = static_cast<std::size_t>(e - 1);
    if (before < fraction.size()) {
        out += fraction.substr(0, before);
        out += '.';
        out += fraction.substr(before);
        return;
    }
    out += fraction;
    out.append(before - fraction.size(), '0');
}

}

void AppendRoundTripNumber(std::string& out, double value)
{
    Append(out, value, 17);
}

void AppendRoundTripNumber(std::string& out, float value)
{
    Append(out, value, 9);
}

}
