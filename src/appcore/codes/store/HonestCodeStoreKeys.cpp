// The key the store keeps a code by, read off the code's own layout wherever it allows.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/HonestCodeRules.h"

#include <algorithm>

namespace Tamsel {

namespace {

constexpr char KeySeparator = '\x1d';
constexpr std::size_t KeyGtinLength = 14;
constexpr std::size_t PackSerialLength = 7;

// The byte offset after `units` UTF-16 code units from `from`, or npos when the text ends first.
std::size_t AfterUnits(std::string_view text, std::size_t from, std::size_t units)
{
    std::size_t at = from;
    while (units > 0) {
        if (at >= text.size()) {
            return std::string_view::npos;
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character beyond the basic plane takes two units.
        const std::size_t taken = length == 4 ? 2 : 1;
        if (taken > units) {
            return std::string_view::npos;
        }
        units -= taken;
        at = std::min(at + length, text.size());
    }
    return at;
}

}

std::string HonestCodeStore::StoredKey(std::string_view code)
{
    if (HonestCodeRules::IsPack(code)) {
        const std::size_t gtinEnd = AfterUnits(code, 0, KeyGtinLength);
        const std::size_t serialEnd = AfterUnits(code, gtinEnd, PackSerialLength);
        return std::string(code.substr(0, gtinEnd)) + "/" + std::string(code.substr(gtinEnd, serialEnd - gtinEnd));
    }
    // "01", the GTIN, "21" at positions 17 and 18, then the serial.
    if (code.starts_with("01")) {
        const std::size_t gtinEnd = AfterUnits(code, 2, KeyGtinLength);
        if (gtinEnd != std::string_view::npos && code.substr(gtinEnd).starts_with("21")
            && AfterUnits(code, gtinEnd + 2, 1) != std::string_view::npos) {
            const std::size_t serialStart = gtinEnd + 2;
            const std::size_t serialEnd = std::min(code.find(KeySeparator, serialStart), code.size());
            return std::string(code.substr(2, gtinEnd - 2)) + "/" + std::string(code.substr(serialStart, serialEnd - serialStart));
        }
    }
    const auto parsed = HonestCodeRules::Parse(code, true);
    return parsed.Ok() ? parsed.Value().Key() : std::string(code);
}

bool HonestCodeStore::IsStoredKey(std::string_view text)
{
    return text.size() > KeyGtinLength + 1 && text[KeyGtinLength] == '/'
        && std::all_of(text.begin(), text.begin() + KeyGtinLength, [](char c) { return c >= '0' && c <= '9'; });
}

}
