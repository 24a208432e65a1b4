// Fuzz target: SpreadsheetFormat::Show over any raw text, format id, format code and date system.
// Input: a flags byte (bit 0: the 1904 system, bit 1: no code, the id's built-in one), an id byte,
// then the raw text, a zero byte and the code.
#include "data/formats/SpreadsheetFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        char32_t point = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;
        }
        if (lead >= 0xF5 || at + length > text.size()) {
            return false;
        }
        for (std::size_t next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[at + next]);
            if ((byte & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (byte & 0x3F);
        }
        const char32_t smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0;
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const bool date1904 = (data[0] & 1) != 0;
    const bool builtin = (data[0] & 2) != 0;
    const int id = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = rest.find('\0');
    const std::string_view raw = rest.substr(0, split);
    const std::optional<std::string_view> code =
        builtin || split == std::string_view::npos ? std::nullopt : std::optional(rest.substr(split + 1));

    Tamsel::SpreadsheetFormatCodes translated;
    const std::optional<std::string> shown = Tamsel::SpreadsheetFormat::Show(raw, id, code, date1904, translated);
    // A code translated once shows the same again, and as a single call does.
    if (!shown || Tamsel::SpreadsheetFormat::Show(raw, id, code, date1904, translated) != shown ||
        Tamsel::SpreadsheetFormat::Show(raw, id, code, date1904) != shown || translated.Count() > 1) {
        std::abort();
    }
    // Well-formed text in gives well-formed text out: no character is ever cut apart.
    if (IsUtf8(raw) && (!code || IsUtf8(*code)) && !IsUtf8(*shown)) {
        std::abort();
    }
    return 0;
}
