// Decoding the CryptoPro tools' output.
#include "appcore/markingsystem/ToolOutputText.h"

#include "core/text/InvariantCase.h"
#include "core/text/Utf8Sequence.h"

#include <array>
#include <cstdlib>

namespace Tamsel::ToolOutputText {
namespace {

// Turns the raw bytes a tool printed into UTF-8 text. OfLocale picks one of two encodings from the
// environment, and Decode walks the bytes once with the encoding it is given. ASCII passes through
// in both; higher bytes go through the table and AppendUtf8 for CP866, or are checked as whole
// sequences for UTF-8. No state is kept between calls.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// CP866's upper half: Cyrillic letters, box drawing, and a few signs.
constexpr std::array<char16_t, 128> Cp866Upper {
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў', u'°', u'∙', u'·', u'√', u'№', u'¤', u'■', u'\u00A0',
};

// Every character of the table lies in the BMP: two or three UTF-8 bytes.
void AppendUtf8(std::string& text, char16_t unit)
{
    // U+0410 fits two bytes and becomes D0 90; U+2500 needs three and becomes E2 94 80.
    if (unit < 0x800) {
        text += static_cast<char>(0xC0 | (unit >> 6));
    } else {
        text += static_cast<char>(0xE0 | (unit >> 12));
        text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (unit & 0x3F));
}

}

Encoding OfLocale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        // An empty variable counts as unset. The first one with a value decides alone, so LC_ALL=C
        // gives UTF-8 even when LANG names CP866.
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            const std::string locale = Orvane::Core::InvariantCase::Lower(value);
            const auto dot = locale.find('.');
            // Without an '@' the length is computed from npos and is huge, which substr cuts to
            // the end: "ru_ru.cp866" gives "cp866".
            const std::string codeSet = dot == std::string::npos ? "" : locale.substr(dot + 1, locale.find('@') - dot - 1);
            return codeSet == "cp866" || codeSet == "ibm866" || codeSet == "866" ? Encoding::Cp866 : Encoding::Utf8;
        }
    }
    return Encoding::Utf8;
}

std::string Decode(std::string_view bytes, Encoding encoding)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
            ++at;
        } else if (encoding == Encoding::Cp866) {
            AppendUtf8(text, Cp866Upper[byte - 0x80]);
            ++at;
        } else if (const std::size_t length = Orvane::Core::Utf8Sequence::WellFormedLength(bytes, at); length > 0) {
            text.append(bytes.substr(at, length));
            at += length;
        } else {
            // Only one byte is skipped per mark, so reading resumes at the very next byte and
            // well-formed text after the damage survives.
            text += Replacement;
            ++at;
        }
    }
    return text;
}

}
