// The number text of the program's own writers (SVG path data and documents, PDF correction).
#include "rendering/geometry/WriterNumber.h"

#include "core/TamselError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace Orvane::Rendering::Geometry {

namespace {

constexpr int SignificantDigits = 15;
constexpr int MaxDecimals = 9;

}

void AppendWriterNumber(std::string& out, double value)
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
    // On the stack: path data writes several numbers per point.
    char digits[SignificantDigits + 1];
    std::size_t count = 0;
    digits[count++] = text[0];
    for (const char digit : text.substr(2, exponentAt - 2)) {
        digits[count++] = digit;
    }
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    // digits[i] stands for 10^(exponent − i); keep those down to 10^−9 and round the rest away.
    const int kept = exponent + MaxDecimals + 1;
    if (kept < static_cast<int>(count)) {
        const bool roundUp = kept >= 0 && digits[static_cast<std::size_t>(kept)] >= '5';
        count = static_cast<std::size_t>(std::max(kept, 0));
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                std::memmove(digits + 1, digits, count);
                digits[0] = '1';
                ++count;
                ++exponent;
            }
        }
    }
    while (count > 0 && digits[count - 1] == '0') {
        --count;
    }
    if (count == 0) {
        out += '0';
        return;
    }

    const std::string_view significant(digits, count);
    if (value < 0) {
        out += '-';
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += significant;
        return;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (count <= integerDigits) {
        out += significant;
        out.append(integerDigits - count, '0');
        return;
    }
    out += significant.substr(0, integerDigits);
    out += '.';
    out += significant.substr(integerDigits);
}

std::string WriterNumber(double value)
{
    std::string text;
    AppendWriterNumber(text, value);
    return text;
}

}
