// Numbers, number lists and transform lists of icon attributes.
#include "toolkit/icons/IconNumbers.h"

#include "toolkit/icons/IconRefusal.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <regex>
#include <string>

namespace Tamsel::IconNumbers {

namespace {

// Reads the numbers and transforms of icon attributes, refusing whatever it cannot read in full.
// Transform splits its text into functions, Numbers splits each argument list, and Number converts
// and range-checks each single value; FunctionMatrix then turns a name and its values into a
// matrix. Both list readers search with a regular expression, which skips over junk, so they also
// check the gaps between matches and the tail.
constexpr std::string_view WhiteSpace = " \t\n\v\f\r";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(WhiteSpace) - first + 1);
}

// Only white space and commas may stand between the matches of a list.
bool OnlySeparators(std::string_view text)
{
    return text.find_first_not_of(" \t\n\v\f\r,") == std::string_view::npos;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// The count is tested together with the name before any value is indexed, so a known function with
// the wrong count falls through to the refusal.
IconMatrix FunctionMatrix(const std::string& name, const std::vector<double>& values)
{
    const std::size_t count = values.size();
    if (name == "matrix" && count == 6) {
        return {values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    if (name == "translate" && (count == 1 || count == 2)) {
        return IconMatrix::Translate(values[0], count == 2 ? values[1] : 0);
    }
    if (name == "scale" && (count == 1 || count == 2)) {
        // A single factor serves both axes, whereas a single translate value leaves y unmoved.
        return IconMatrix::Scale(values[0], count == 2 ? values[1] : values[0]);
    }
    if (name == "rotate" && count == 1) {
        return IconMatrix::Rotate(values[0]);
    }
    if (name == "rotate" && count == 3) {
        // Moves the centre to the origin, turns, and moves back. For rotate(90, 5, 5) the point
        // (6, 5) becomes (1, 0), then (0, 1), then (5, 6).
        return IconMatrix::Translate(-values[1], -values[2]) * IconMatrix::Rotate(values[0])
            * IconMatrix::Translate(values[1], values[2]);
    }
    if (name == "skewX" && count == 1) {
        // x gains y times the tangent, while y stays.
        return {1, 0, std::tan(Radians(values[0])), 1, 0, 0};
    }
    if (name == "skewY" && count == 1) {
        return {1, std::tan(Radians(values[0])), 0, 1, 0, 0};
    }
    RefuseIcon("Неподдерживаемое преобразование SVG.");
}

}

double Number(std::optional<std::string_view> text)
{
    // A missing attribute becomes empty text, which is refused below like a blank one.
    std::string_view written = text ? Trimmed(*text) : std::string_view();
    // from_chars reads a minus but not a plus; one plus before the digits is allowed.
    if (written.starts_with('+') && written.size() > 1 && written[1] != '-' && written[1] != '+') {
        written.remove_prefix(1);
    }
    double value = 0;
    const char* end = written.data() + written.size();
    auto [stop, error] = std::from_chars(written.data(), end, value, std::chars_format::general);
    // Too small for a double is zero, as the invariant culture reads it; too large stays refused.
    const std::size_t exponent = written.find_first_of("eE");
    // "1e-400" becomes 0 and "1e400" stays an error. The stop position is still checked below, so
    // "1e-400px" is refused.
    if (error == std::errc::result_out_of_range && exponent != std::string_view::npos && written.substr(exponent + 1).starts_with('-')) {
        value = 0;
        error = std::errc();
    }
    // from_chars also reads "inf" and "nan", hence the finiteness test. A magnitude of exactly
    // Limit passes.
    if (written.empty() || error != std::errc() || stop != end || !std::isfinite(value) || std::abs(value) > Limit) {
        RefuseIcon("Недопустимое число SVG.");
    }
    return value;
}

std::vector<double> Numbers(std::string_view text)
{
    // A match ends where the next number must begin, so "1.5.5" gives 1.5 and 0.5.
    static const std::regex number(R"([-+]?(?:\d*\.\d+|\d+\.?\d*)(?:[eE][-+]?\d+)?)");
    std::vector<double> values;
    std::size_t last = 0;
    for (auto match = std::cregex_iterator(text.data(), text.data() + text.size(), number);
         match != std::cregex_iterator(); ++match) {
        if (!OnlySeparators(text.substr(last, static_cast<std::size_t>(match->position()) - last))) {
            RefuseIcon("Некорректное число SVG.");
        }
        last = static_cast<std::size_t>(match->position() + match->length());
        values.push_back(Number(std::string_view(text.data() + match->position(), static_cast<std::size_t>(match->length()))));
    }
    // Also covers text without a single match: last is still 0, so "abc" is tested whole and
    // refused.
    if (!OnlySeparators(text.substr(last))) {
        RefuseIcon("Некорректное число SVG.");
    }
    return values;
}

IconMatrix Transform(std::optional<std::string_view> text)
{
    IconMatrix product;
    if (!text || Trimmed(*text).empty()) {
        return product;
    }
    static const std::regex function(R"(([A-Za-z]+)\s*\(([^)]*)\))");
    std::size_t last = 0;
    for (auto match = std::cregex_iterator(text->data(), text->data() + text->size(), function);
         match != std::cregex_iterator(); ++match) {
        if (!OnlySeparators(text->substr(last, static_cast<std::size_t>(match->position()) - last))) {
            RefuseIcon("Недопустимое преобразование SVG.");
        }
        last = static_cast<std::size_t>(match->position() + match->length());
        // Each later function goes on the left and so acts on points earlier. For "translate(10)
        // scale(2)" x = 3 becomes 6 and then 16.
        product = FunctionMatrix((*match)[1].str(), Numbers(std::string_view((*match)[2].first, (*match)[2].second))) * product;
    }
    if (!OnlySeparators(text->substr(last))) {
        RefuseIcon("Недопустимое преобразование SVG.");
    }
    return product;
}

}
