// Reading zint's escapes and the Code 128 code-set escapes, in zint 2.16's two passes.
#include "Code128Input.h"

#include "ErrorText.h"

#include <zint.h>

#include <algorithm>
#include <cstddef>

namespace TamselZint {

namespace {

// Turns raw Code 128 input into bytes that each carry a chosen code set and an FNC1 mark.
// ReadEscapes makes the first pass into an Escaped buffer, resolving single-letter and numeric
// escapes but copying "\^" sequences whole. ReadCodeSets makes the second pass over that buffer
// and gives the sequences their meaning. ReadCode128Input runs the two in order and must check the
// length between them, because Escaped counts past its array while the second pass indexes by that
// count. Refusals leave a message in the symbol and return a non-zero status.
constexpr int kCapacity = Code128Text::kCapacity;

// The input after zint's escapes; the length runs on past the capacity so that the refusal can name it.
struct Escaped {
    std::array<unsigned char, kCapacity> bytes{};
    int length = 0;

    void Put(unsigned long c) noexcept
    {
        // Bytes past the capacity are counted but not stored, so length may exceed the array and
        // must be checked before bytes is read up to it.
        if (length < kCapacity)
            bytes[static_cast<std::size_t>(length)] = static_cast<unsigned char>(c);
        ++length;
    }
};

struct SingleEscape {
    unsigned char letter;
    unsigned char value;
};
constexpr SingleEscape kSingleEscapes[] = {
    {'0', 0x00}, {'E', 0x04}, {'a', 0x07}, {'b', 0x08}, {'t', 0x09}, {'n', 0x0A}, {'v', 0x0B},
    {'f', 0x0C}, {'r', 0x0D}, {'e', 0x1B}, {'G', 0x1D}, {'R', 0x1E}, {'\\', '\\'},
};

// \d, \o and \x give one byte; \u and \U give a Unicode scalar value in UTF-8.
struct NumericEscape {
    unsigned char letter;
    unsigned long base;
    // An exact count, not a limit: "\d065" gives 65, while "\d65" at the end of the input is
    // refused as incomplete.
    std::size_t digits;
    // Also selects the output form: above 0xFF the value is written as UTF-8, otherwise as one raw
    // byte.
    unsigned long maximum;
};
constexpr NumericEscape kNumericEscapes[] = {
    {'d', 10, 3, 0xFF}, {'o', 8, 3, 0xFF}, {'x', 16, 2, 0xFF}, {'u', 16, 4, 0xFFFF}, {'U', 16, 6, 0x10FFFF},
};

unsigned long DigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10u;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10u;
    // Larger than every base in the table, so the caller's single test against the base refuses
    // non-digits as well as digits too high for the base, such as 'a' in "\d".
    return 99;
}

// The lead byte holds the top bits and each later byte six more: 0x20AC becomes 0xE2, 0x82, 0xAC.
void PutUtf8(Escaped& out, unsigned long value)
{
    if (value < 0x80) {
        out.Put(value);
    } else if (value < 0x800) {
        out.Put(0xC0 | value >> 6);
        out.Put(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out.Put(0xE0 | value >> 12);
        out.Put(0x80 | (value >> 6 & 0x3F));
        out.Put(0x80 | (value & 0x3F));
    } else {
        out.Put(0xF0 | value >> 18);
        out.Put(0x80 | (value >> 12 & 0x3F));
        out.Put(0x80 | (value >> 6 & 0x3F));
        out.Put(0x80 | (value & 0x3F));
    }
}

// Returns the number of input bytes the numeric escape at data[i] takes, or 0 after refusing it.
std::size_t ReadNumeric(zint_symbol& symbol, std::span<const unsigned char> data, std::size_t i,
    const NumericEscape& escape, Escaped& out, int& status)
{
    const std::size_t length = 2 + escape.digits;
    if (i + length > data.size()) {
        status = Refuse(symbol, ZINT_ERROR_INVALID_DATA, "Incomplete '\\%c' escape sequence in input", escape.letter);
        return 0;
    }
    unsigned long value = 0;
    for (std::size_t k = 2; k < length; ++k) {
        const unsigned long digit = DigitValue(data[i + k]);
        if (digit >= escape.base) {
            status = Refuse(symbol, ZINT_ERROR_INVALID_DATA, "Invalid character in '\\%c' escape sequence in input",
                escape.letter);
            return 0;
        }
        value = value * escape.base + digit;
    }
    const bool unicode = escape.maximum > 0xFF;
    // Digits alone do not bound the value: "\d256" has three valid digits but does not fit a byte.
    // Surrogates, 0xD800 to 0xDFFF, are no scalar values and have no UTF-8 form.
    if (value > escape.maximum || (unicode && ((value >= 0xD800 && value < 0xE000) || value == 0xFFFE))) {
        status = Refuse(symbol, ZINT_ERROR_INVALID_DATA, "Value of '\\%c' escape sequence in input out of range",
            escape.letter);
        return 0;
    }
    if (unicode)
        PutUtf8(out, value);
    else
        out.Put(value);
    return length;
}

int ReadEscapes(zint_symbol& symbol, std::span<const unsigned char> data, Escaped& out)
{
    std::size_t i = 0;
    while (i < data.size()) {
        if (data[i] != '\\') {
            out.Put(data[i++]);
            continue;
        }
        if (i + 1 == data.size())
            return Refuse(symbol, ZINT_ERROR_INVALID_DATA, "Incomplete escape character in input");
        const unsigned char letter = data[i + 1];
        if (letter == '^') {
            // Copying the third byte here keeps it from being read as the start of another escape.
            // The minimum covers input that ends right after "\^", where just two bytes are left
            // to copy.
            for (const std::size_t end = std::min(i + 3, data.size()); i < end; ++i)
                out.Put(data[i]);
            continue;
        }
        const auto single = std::find_if(std::begin(kSingleEscapes), std::end(kSingleEscapes),
            [letter](const SingleEscape& escape) { return escape.letter == letter; });
        if (single != std::end(kSingleEscapes)) {
            out.Put(single->value);
            i += 2;
            continue;
        }
        const auto numeric = std::find_if(std::begin(kNumericEscapes), std::end(kNumericEscapes),
            [letter](const NumericEscape& escape) { return escape.letter == letter; });
        if (numeric == std::end(kNumericEscapes))
            return Refuse(symbol, ZINT_ERROR_INVALID_DATA, "Unrecognised escape character '\\%c' in input", letter);
        int status = 0;
        const std::size_t taken = ReadNumeric(symbol, data, i, *numeric, out, status);
        // Zero can only mean a refusal, as the shortest numeric escape takes four bytes.
        if (taken == 0)
            return status;
        i += taken;
    }
    return 0;
}

// Expects an empty text and a length within capacity. The output cannot outgrow the input, since
// three-byte escapes yield at most two bytes. "\^C12\^@a" gives the bytes 1, 2, a with the sets C,
// C, 0.
void ReadCodeSets(const Escaped& escaped, Code128Text& text)
{
    const auto& in = escaped.bytes;
    char set = 0;
    const auto put = [&](unsigned char c, bool fnc1) {
        const auto at = static_cast<std::size_t>(text.length++);
        text.bytes[at] = c;
        text.sets[at] = set;
        text.fnc1[at] = fnc1;
    };
    std::size_t i = 0;
    const auto length = static_cast<std::size_t>(escaped.length);
    while (i < length) {
        if (in[i] == '\\' && i + 2 < length && in[i + 1] == '^') {
            const unsigned char what = in[i + 2];
            if (what == 'A' || what == 'B' || what == 'C' || what == '@' || what == '1' || what == '^') {
                i += 3;
                if (what == '^') {
                    put('\\', false);
                    put('^', false);
                } else if (what == '1') {
                    // The flag tells this FNC1 from a plain GS byte, which "\G" also produces.
                    put(0x1D, true);
                    text.chosen = true;
                } else {
                    set = what == '@' ? 0 : static_cast<char>(what);
                    // Stays true once set: a later "\^@" ends the choice for what follows, not for
                    // the bytes already stored.
                    text.chosen = text.chosen || set != 0;
                }
                continue;
            }
        }
        // An unknown letter after "\^" ends up here too, so its backslash and the bytes after it
        // are kept as data.
        put(in[i++], false);
    }
}

}

int ReadCode128Input(zint_symbol& symbol, std::span<const unsigned char> data, Code128Text& text) noexcept
{
    Escaped escaped;
    if (const int status = ReadEscapes(symbol, data, escaped); status != 0)
        return status;
    if (escaped.length > kCapacity)
        return Refuse(symbol, ZINT_ERROR_TOO_LONG, "Input length %d too long (maximum %d)", escaped.length, kCapacity);
    ReadCodeSets(escaped, text);
    // Tested after both passes, because input such as "\^A" is not empty yet leaves no bytes to
    // encode.
    if (text.length == 0)
        return Refuse(symbol, ZINT_ERROR_INVALID_DATA, "No input data");
    return 0;
}

}
