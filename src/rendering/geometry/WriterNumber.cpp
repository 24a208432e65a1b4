// The number text of the program's own writers (SVG path data and documents, PDF correction).
#include "rendering/geometry/WriterNumber.h"

#include "core/TamselError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Orvane::Rendering::Geometry {

namespace {

constexpr int SignificantDigits = 15;
constexpr int MaxDecimals = 9;

}

std::string WriterNumber(double value)
{
    if (!std::isfinite(value)) {
        throw Tamsel::TamselError("RENDER_NUMBER_RANGE", "");
    }
    // d.dddddddddddddde±x: the value correctly rounded to 15 significant digits.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
        std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t exponentAt = text.find('e');
    std::string digits;
    digits += text[0];
    digits += text.substr(2, exponentAt - 2);
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    // digits[i] stands for 10^(exponent − i); keep those down to 10^−9 and round the rest away.
    const int kept = exponent + MaxDecimals + 1;
    if (kept < static_cast<int>(digits.size())) {
        const bool roundUp = kept >= 0 && digits[static_cast<std::size_t>(kept)] >= '5';
        digits.resize(static_cast<std::size_t>(std::max(kept, 0)));
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        return "0";
    }

    std::string result = value < 0 ? "-" : "";
    if (exponent < 0) {
        result += "0.";
        result.append(static_cast<std::size_t>(-exponent - 1), '0');
        result += digits;
        return result;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        result += digits;
        result.append(integerDigits - digits.size(), '0');
        return result;
    }
    result += digits.substr(0, integerDigits);
    result += '.';
    result += digits.substr(integerDigits);
    return result;
}

}
