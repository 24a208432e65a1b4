// Number codes as the pattern the formatter applies: digits, decimals, grouping, scaling, percent,
// scientific form and literal text, in up to three sections.
#include "data/formats/NumberPattern.h"

#include "core/text/WhiteSpaceText.h"
#include "data/formats/CodeSyntax.h"
#include "data/formats/DecimalNumber.h"
#include "data/formats/FormatCulture.h"
#include "data/formats/SerialTime.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Tamsel {

namespace {

constexpr std::size_t MaxPatternLength = 255;
constexpr std::size_t MaxSections = 3;
// "General" inside a code: as many decimals as 15 significant digits can need.
constexpr std::string_view GeneralDigits = "0.##############";

// The length in UTF-16 units, as the limit counts characters.
std::size_t Utf16Length(std::string_view text)
{
    // Continuation bytes (10xxxxxx) add nothing and every other byte adds one unit. A lead byte
    // from 0xF0 up starts a four-byte character, a surrogate pair in UTF-16, so it adds a second:
    // "я" counts 1, an emoji of four bytes counts 2.
    std::size_t length = 0;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        length += (value & 0xC0) != 0x80 ? 1 : 0;
        length += value >= 0xF0 ? 1 : 0;
    }
    return length;
}

// Matches in any letter case. The position must not lie past the end, or the unsigned subtraction
// would wrap around.
bool StartsWithGeneral(std::string_view text, std::size_t at)
{
    return text.size() - at >= 7 && LowerAscii(text.substr(at, 7)) == "general";
}

}

// A section after translation: pattern symbols, and literal text that the formatter copies.
struct NumberPattern::Translated {
    // Symbol 0 marks a literal item. This keeps a quoted "0" apart from the placeholder 0 when
    // Compile reads the items.
    struct Item {
        char Symbol = 0;
        std::string Literal;
    };
    std::vector<Item> Items;
    // Whether the translated text would hold anything but white space.
    bool Blank = true;

    // Leaves Blank alone, so a caller that adds a visible symbol has to clear it.
    void Add(char symbol) { Items.push_back({symbol, {}}); }
    // Clears Blank even for empty or white text: a quoted space counts as content, a bare space
    // does not.
    void AddLiteral(std::string_view text)
    {
        Items.push_back({0, std::string(text)});
        Blank = false;
    }
};

// Reads one section from left to right, each branch moving past what it has used. Quotes, escapes
// and brackets are taken as whole units, so nothing inside them is mistaken for a placeholder, a
// slash or "General". An empty result makes Of give up the whole code, not just this section.
std::optional<NumberPattern::Translated> NumberPattern::Translate(std::string_view section)
{
    Translated translated;
    for (std::size_t at = 0; at < section.size();) {
        const char character = section[at];
        if (character == '"') {
            const std::size_t close = section.find('"', at + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            translated.AddLiteral(section.substr(at + 1, close - at - 1));
            at = close + 1;
        } else if (character == '\\') {
            // The escape covers a whole UTF-8 character, not one byte. A backslash at the very end
            // has nothing to escape and gives an empty literal.
            const std::size_t length = at + 1 < section.size() ? CharacterLength(section, at + 1) : 0;
            translated.AddLiteral(section.substr(at + 1, length));
            at += 1 + length;
        } else if (character == '*' || character == '_') {
            // Fill and spacing codes are dropped together with the character they apply to, so
            // "0_)" leaves just "0" and the bracket is not shown.
            at += 1 + (at + 1 < section.size() ? CharacterLength(section, at + 1) : 0);
        } else if (character == '/' || character == '@') {
            // Reached only outside quotes and escapes, so a quoted slash is still ordinary text.
            return std::nullopt;
        } else if (character == '[') {
            const std::size_t close = section.find(']', at + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            const std::string_view inside = section.substr(at + 1, close - at - 1);
            if (!inside.empty() && (inside.front() == '<' || inside.front() == '=' || inside.front() == '>')) {
                return std::nullopt;
            }
            if (!inside.empty() && inside.front() == '$') {
                // A currency or locale tag: the sign before the locale code.
                const std::string_view sign = inside.substr(1, inside.find('-') - 1);
                if (!sign.empty()) {
                    translated.AddLiteral(sign);
                }
            }
            // Other bracketed tags, such as a colour, are skipped without output: "[Red]0" is read
            // as "0".
            at = close + 1;
        } else if (StartsWithGeneral(section, at)) {
            for (const char symbol : GeneralDigits) {
                translated.Add(symbol);
            }
            translated.Blank = false;
            at += 7;
        } else {
            const std::size_t length = CharacterLength(section, at);
            const std::string_view copied = section.substr(at, length);
            if (!WhiteSpaceText::Trim(copied).empty()) {
                translated.Blank = false;
            }
            if (length == 1) {
                // A "?" is treated as an optional digit, so no space is put where its digit is
                // absent.
                translated.Add(character == '?' ? '#' : character);
            } else {
                // Added directly, because AddLiteral would clear Blank even when the character is
                // white space.
                translated.Items.push_back({0, std::string(copied)});
            }
            at += length;
        }
    }
    return translated;
}

// Works in two passes. The first turns items into elements and notes where commas stood; the
// second counts digits and finds the range they cover. Only then can a comma be judged, since its
// meaning depends on digits that come after it. Elements keep their order in the code, as Render
// writes them in that order.
std::optional<NumberPattern::Section> NumberPattern::Compile(const Translated& translated)
{
    Section section;
    using Kind = Element::Kind;
    const auto& items = translated.Items;
    // Returns a null symbol past the end, so the exponent test can look two items ahead without
    // its own bounds checks.
    const auto symbolAt = [&](std::size_t at) { return at < items.size() ? items[at].Symbol : '\0'; };
    // Commas by their element position: grouping or scaling is decided once the digits are known.
    std::vector<std::size_t> commas;
    bool point = false;
    for (std::size_t at = 0; at < items.size(); ++at) {
        const char symbol = items[at].Symbol;
        // An "E" counts as an exponent only with a sign and at least one zero after it; otherwise
        // it is literal text.
        const bool exponent =
            (symbol == 'E' || symbol == 'e') && (symbolAt(at + 1) == '+' || symbolAt(at + 1) == '-') && symbolAt(at + 2) == '0';
        const bool placeholder = symbol != 0 && std::string_view("0#.,%").find(symbol) != std::string_view::npos;
        Element element;
        if (!placeholder && !exponent) {
            const std::string text = symbol == 0 ? WithPlainSpaces(items[at].Literal) : std::string(1, symbol);
            // Neighbouring literals share one element. The skipped push matters for commas, whose
            // positions count elements, not items.
            if (!section.Elements.empty() && section.Elements.back().What == Kind::Literal) {
                section.Elements.back().Text += text;
                continue;
            }
            element.Text = text;
        } else if (section.Scientific && (symbol == '0' || symbol == '#' || symbol == '.')) {
            return std::nullopt;
        } else if (symbol == '0' || symbol == '#') {
            element.What = Kind::Digit;
            element.Forced = symbol == '0';
            element.Fraction = point;
        } else if (symbol == '.') {
            // Further points are ignored and later digits stay in the fraction, so "0.0.0" acts as
            // "0.00".
            if (point) {
                continue;
            }
            point = true;
            element.What = Kind::Point;
        } else if (symbol == ',') {
            // The position is that of the next element to be pushed; the comma itself leaves no
            // element.
            commas.push_back(section.Elements.size());
            continue;
        } else if (symbol == '%') {
            element.What = Kind::Percent;
            section.Scale += 2;
        } else {
            element.What = Kind::Exponent;
            element.Text = std::string(1, symbol);
            element.Forced = symbolAt(at + 1) == '+';
            // Skips the letter and sign, then counts the zeros. The step back afterwards offsets
            // the loop's own increment, so the item after the last zero is not lost.
            at += 2;
            while (symbolAt(at) == '0') {
                ++element.ExponentDigits;
                ++at;
            }
            --at;
            section.Scientific = true;
        }
        section.Elements.push_back(std::move(element));
    }

    int firstForcedInteger = -1;
    int lastForcedFraction = -1;
    std::size_t firstIntegerAt = section.Elements.size();
    std::size_t lastIntegerAt = 0;
    std::size_t lastDigitAt = 0;
    std::optional<std::size_t> pointAt;
    for (std::size_t at = 0; at < section.Elements.size(); ++at) {
        const Element& element = section.Elements[at];
        if (element.What == Kind::Point) {
            pointAt = at;
        }
        if (element.What != Kind::Digit) {
            continue;
        }
        // The "last" positions are one past the digit, so they can be compared with a comma's
        // position directly.
        lastDigitAt = at + 1;
        if (element.Fraction) {
            ++section.FractionDigits;
            if (element.Forced) {
                lastForcedFraction = section.FractionDigits;
            }
        } else {
            if (element.Forced && firstForcedInteger < 0) {
                firstForcedInteger = section.IntegerDigits;
            }
            ++section.IntegerDigits;
            firstIntegerAt = std::min(firstIntegerAt, at);
            lastIntegerAt = at + 1;
        }
    }
    // All places from the first forced digit rightwards are required: "#,##0" has four digits with
    // the forced one at index 3, which gives 1, while "0##" gives 3.
    section.MinIntegerDigits = firstForcedInteger < 0 ? 0 : section.IntegerDigits - firstForcedInteger;
    // The last forced digit decides, so "0.#0" requires both decimals and "0.0#" one.
    section.MinFractionDigits = std::max(lastForcedFraction, 0);
    // A comma stands before the element at its position: between integer digits it groups; right
    // after the last digit, or right before the point, it divides by 1,000.
    for (const std::size_t at : commas) {
        // In "#,##0," the commas are at 1 and 4 and the integer digits span 0 to 4: the first
        // groups, the second equals lastDigitAt and takes 3 from Scale. Commas elsewhere have no
        // effect. The test for lastDigitAt above zero keeps a leading comma from scaling in a
        // section without digits.
        if (at > firstIntegerAt && at < lastIntegerAt) {
            section.Grouping = true;
        } else if ((at == lastDigitAt && lastDigitAt > 0) || (pointAt && at == *pointAt)) {
            section.Scale -= 3;
        }
    }
    return section;
}

// Translates and compiles the sections in order, and one that fails rejects the whole code. A last
// section with "@" is for text, so it is removed first; sections after the third are not read.
std::optional<NumberPattern> NumberPattern::Of(std::string_view code)
{
    if (Utf16Length(code) > MaxPatternLength) {
        return std::nullopt;
    }
    std::vector<std::string_view> sections = Sections(code);
    if (sections.back().find('@') != std::string_view::npos) {
        sections.pop_back();
    }
    if (sections.empty()) {
        return std::nullopt;
    }
    NumberPattern pattern;
    bool blank = true;
    for (std::size_t index = 0; index < std::min(sections.size(), MaxSections); ++index) {
        const std::optional<Translated> translated = Translate(sections[index]);
        if (!translated) {
            return std::nullopt;
        }
        std::optional<Section> section = Compile(*translated);
        if (!section) {
            return std::nullopt;
        }
        blank = blank && translated->Blank;
        pattern.sections_.push_back(std::move(*section));
    }
    // Sections are joined with ";", so only a single blank section leaves nothing to apply.
    if (blank && pattern.sections_.size() == 1) {
        return std::nullopt;
    }
    return pattern;
}

// Takes its own copy of the digits, then scales, rounds and writes them through the elements.
// Scaling comes first so that rounding applies to the shown number: 0.256 under "0.0%" moves its
// point from 0 to 2 and gives "25,6%". The sign is left to Show.
NumberPattern::Section::Rendered NumberPattern::Section::Render(DecimalDigits digits, const FormatCulture& culture) const
{
    int exponent = 0;
    if (!digits.IsZero()) {
        digits.Point += Scale;
    }
    if (Scientific && !digits.IsZero()) {
        // The mantissa keeps the integer digits' count; with leading "#" (##0.0E+0) the exponent is
        // a multiple of that count instead, as in engineering notation.
        const int integerDigits = std::max(IntegerDigits, 1);
        const bool engineering = IntegerDigits > 1 && MinIntegerDigits < IntegerDigits;
        const auto exponentFor = [&](int point) {
            if (!engineering) {
                return point - integerDigits;
            }
            const int scientific = point - 1;
            // Division must round down for negative powers too, which C++ does not do. For 0.00012
            // under "##0.0E+0", scientific is -4, floored is -2 and the exponent -6, so the
            // mantissa is 120.0.
            const int floored = scientific >= 0 ? scientific / IntegerDigits : -((-scientific + IntegerDigits - 1) / IntegerDigits);
            return floored * IntegerDigits;
        };
        exponent = exponentFor(digits.Point);
        digits.Point -= exponent;
        digits.RoundToDecimals(FractionDigits);
        if (!digits.IsZero()) {
            // Rounding may add an integer digit, so the exponent is worked out again. Under
            // "0.00E+00", 9.996 rounds to 10.00 with its point at 2; the exponent becomes 1 and
            // the text "1,00E+01".
            const int carried = exponentFor(digits.Point + exponent);
            digits.Point -= carried - exponent;
            exponent = carried;
        }
    } else {
        digits.RoundToDecimals(FractionDigits);
    }

    // Integer digits: the value's, zeros in front up to the forced count; fraction digits after them.
    const auto digitCount = static_cast<int>(digits.Digits.size());
    const int valueIntegers = std::max(digits.Point, 0);
    const int padding = std::max(MinIntegerDigits - valueIntegers, 0);
    const int integerCount = valueIntegers + padding;
    // Positions outside the stored digits read as zero. This supplies the zeros after the point in
    // 0.05, where Point is -1, as well as those at the end of 1200.
    const auto digitAt = [&](int at) { return at >= 0 && at < digitCount ? digits.Digits[static_cast<std::size_t>(at)] : '0'; };
    const auto integerAt = [&](int place) { return place < padding ? '0' : digitAt(place - padding); };
    // Rounding left no digit beyond the shown decimals, and the last digit is never a zero.
    const int shownFraction = std::max(MinFractionDigits, std::min(digitCount - digits.Point, FractionDigits));

    Rendered rendered;
    rendered.Zero = digits.IsZero();
    std::string& text = rendered.Text;
    const auto appendIntegerDigit = [&](int place) {
        text += integerAt(place);
        // Counts the digits still to come, so separators fall every three from the right and
        // padding zeros are grouped too: 5 under "0,000" becomes "0 005".
        const int fromRight = integerCount - 1 - place;
        if (Grouping && !Scientific && fromRight > 0 && fromRight % 3 == 0) {
            text += culture.ShownGroupSeparator;
        }
    };
    // The integer digits fill the placeholders from the right; the first placeholder takes any surplus.
    const int surplus = integerCount - IntegerDigits;
    int integerPlace = 0;
    int fractionPlace = 0;
    for (const Element& element : Elements) {
        switch (element.What) {
        case Element::Kind::Literal:
            text += element.Text;
            break;
        case Element::Kind::Digit:
            if (element.Fraction) {
                if (fractionPlace < shownFraction) {
                    text += digitAt(digits.Point + fractionPlace);
                }
                ++fractionPlace;
                break;
            }
            if (integerPlace == 0) {
                for (int place = 0; place <= surplus; ++place) {
                    appendIntegerDigit(place);
                }
            } else if (integerPlace + surplus >= 0) {
                appendIntegerDigit(integerPlace + surplus);
            }
            ++integerPlace;
            break;
        case Element::Kind::Point:
            // Without integer placeholders no Digit element writes the integer part, so it is
            // written here: 12.5 under ".00" gives "12,50".
            for (int place = 0; IntegerDigits == 0 && place < integerCount; ++place) {
                text += integerAt(place);
            }
            // No decimal separator is left hanging when no fraction digit follows: 5 under "0.##"
            // is "5".
            if (shownFraction > 0) {
                text += culture.DecimalSeparator;
            }
            break;
        case Element::Kind::Percent:
            text += culture.PercentSign;
            break;
        case Element::Kind::Exponent:
            text += element.Text;
            if (exponent < 0) {
                text += '-';
            } else if (element.Forced) {
                text += '+';
            }
            // The sign is already written, so the magnitude is passed, widened before it is
            // negated.
            AppendPadded(text, exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent, element.ExponentDigits);
            break;
        }
    }
    return rendered;
}

// Sections stand for positive, negative and zero values. A negative section gets the magnitude and
// no minus, as its own text marks the sign: -5 under "0;(0)" is "(5)".
std::string NumberPattern::Show(const RawNumber& number, const FormatCulture& culture) const
{
    const DecimalDigits& digits = number.Fifteen;
    const double value = number.Value;
    const bool negative = value < 0 && !digits.IsZero();
    std::size_t index = 0;
    if (digits.IsZero()) {
        index = sections_.size() == 3 ? 2 : 0;
    } else if (negative && sections_.size() >= 2) {
        index = 1;
    }
    Section::Rendered rendered = sections_[index].Render(digits, culture);
    // A value that rounds to zero under its section shows as zero does.
    if (rendered.Zero && index != 2 && sections_.size() == 3) {
        rendered = sections_[2].Render(DecimalDigits{}, culture);
    }
    // The sign is decided after rendering, so -0.4 under "0" shows "0" and not "-0". It goes in
    // front of any leading literal text.
    if (negative && sections_.size() == 1 && !rendered.Zero) {
        rendered.Text.insert(0, culture.MinusSign);
    }
    const std::string_view trimmed = WhiteSpaceText::Trim(rendered.Text);
    // Nothing was trimmed, so the string can be moved out; the view into it is not used again.
    if (trimmed.size() == rendered.Text.size()) {
        return std::move(rendered.Text);
    }
    return std::string(trimmed);
}

}
