// Character counts, cuts and ordinal comparison of UTF-8 text in UTF-16 code units.
#include "core/text/Utf16.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orvane::Core::Utf16 {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one scalar value at `pos` and advances past it; malformed input advances by one byte.
char32_t Next(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return Replacement;
    }
    if (pos + extra >= text.size()) {
        ++pos;
        return Replacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80) {
            ++pos;
            return Replacement;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += extra + 1;
    return value;
}

std::size_t UnitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string CodePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        out += Next(utf8, pos);
    }
    return out;
}

std::size_t Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Path data and most keys are ASCII: eight such bytes are eight units.
        std::uint64_t word = 0;
        if (pos + sizeof word <= utf8.size()) {
            std::memcpy(&word, utf8.data() + pos, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                units += sizeof word;
                pos += sizeof word;
                continue;
            }
        }
        units += UnitsOf(Next(utf8, pos));
    }
    return units;
}

std::string Prefix(std::string_view utf8, std::size_t units)
{
    std::size_t taken = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const auto c = Next(utf8, next);
        if (taken + UnitsOf(c) > units) {
            break;
        }
        taken += UnitsOf(c);
        pos = next;
    }
    return std::string(utf8.substr(0, pos));
}

std::string Suffix(std::string_view utf8, std::size_t units)
{
    const std::size_t total = Length(utf8);
    if (total <= units) {
        return std::string(utf8);
    }
    // Whole characters leave from the front until the rest fits; a pair across the cut goes whole.
    std::size_t dropped = 0;
    std::size_t pos = 0;
    while (pos < utf8.size() && total - dropped > units) {
        dropped += UnitsOf(Next(utf8, pos));
    }
    return std::string(utf8.substr(pos));
}

std::u16string ToUtf16(std::string_view utf8)
{
    // Never more units than bytes (four bytes make at most two), so the text is sized once and cut
    // to what was written.
    std::u16string out(utf8.size(), u'\0');
    std::size_t written = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            out[written++] = lead;
            ++pos;
            continue;
        }
        const auto c = Next(utf8, pos);
        if (c >= 0x10000) {
            out[written++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(c);
        }
    }
    out.resize(written);
    return out;
}

std::string ToUtf8(std::u16string_view utf16)
{
    // ASCII, the common case, is copied unit by unit into text sized once.
    if (std::ranges::all_of(utf16, [](char16_t unit) { return unit < 0x80; })) {
        std::string ascii(utf16.size(), '\0');
        std::ranges::transform(utf16, ascii.begin(), [](char16_t unit) { return static_cast<char>(unit); });
        return ascii;
    }
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

int CompareOrdinal(std::string_view a, std::string_view b)
{
    // UTF-16 order equals scalar order except that supplementary characters, written with
    // surrogates from 0xD800, sort below U+E000..U+FFFF: compare their high surrogates first.
    const auto key = [](char32_t c) -> char32_t { return c >= 0x10000 ? 0xD800 + ((c - 0x10000) >> 10) : c; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = Next(a, i);
        const auto y = Next(b, j);
        if (x != y) {
            const auto kx = key(x), ky = key(y);
            if (kx != ky) {
                return kx < ky ? -1 : 1;
            }
            return x < y ? -1 : 1;
        }
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

}
