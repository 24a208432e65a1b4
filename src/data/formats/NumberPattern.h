// Number codes as the pattern the formatter applies: digits, decimals, grouping, scaling, percent,
// scientific form and literal text, in up to three sections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct DecimalDigits;
struct FormatCulture;
struct RawNumber;

class NumberPattern {
public:
    // None where the general form is shown instead: a code over 255 characters, a fraction, a text
    // placeholder, a condition, an unclosed quote or bracket, digits after an exponent, or nothing.
    static std::optional<NumberPattern> Of(std::string_view code);

    // The number with its 15 significant digits under its section, white space trimmed.
    std::string Show(const RawNumber& number, const FormatCulture& culture) const;

private:
    struct Element {
        enum class Kind { Literal, Digit, Point, Percent, Exponent };
        Kind What = Kind::Literal;
        std::string Text;
        // A digit's "0" (always shown) or an exponent's "+" (sign always shown).
        bool Forced = false;
        bool Fraction = false;
        int ExponentDigits = 0;
    };

    struct Section {
        std::vector<Element> Elements;
        int IntegerDigits = 0;
        int MinIntegerDigits = 0;
        int FractionDigits = 0;
        int MinFractionDigits = 0;
        // Decimal places the value moves: +2 per percent sign, -3 per scaling comma.
        int Scale = 0;
        bool Grouping = false;
        bool Scientific = false;

        struct Rendered {
            std::string Text;
            bool Zero = false;
        };
        Rendered Render(DecimalDigits digits, const FormatCulture& culture) const;
    };

    struct Translated;
    static std::optional<Translated> Translate(std::string_view section);
    static std::optional<Section> Compile(const Translated& translated);

    std::vector<Section> sections_;
};

}
