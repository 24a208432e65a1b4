// Which barcode values about to be printed are marking codes that must be accounted for.
#include "appcore/codes/HonestCodeRules.h"

#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Barcode::Gs1Element;
using Orvane::Barcode::Gs1ElementStrings;

bool IsCheckPart(std::string_view ai)
{
    return ai == "91" || ai == "92" || ai == "93";
}

// "01", a 14-character GTIN and "21" at the start: the shape of a marking code's first two parts.
bool StartsLikeMarkingCode(std::string_view text)
{
    constexpr std::size_t shortest = 24;
    if (Orvane::Core::Utf16::Length(text) < shortest) {
        return false;
    }
    const std::u16string start = Orvane::Core::Utf16::ToUtf16(Orvane::Core::Utf16::Prefix(text, 18));
    return start.starts_with(u"01") && start.substr(16, 2) == u"21";
}

bool CarriesCheckPart(std::string_view text)
{
    // The parser would refuse a text this long after copying all of it.
    if (Orvane::Core::Utf16::Length(text) <= Gs1ElementStrings::MaxValueLength) {
        try {
            const std::vector<Gs1Element> elements = Gs1ElementStrings::Parse(text);
            return std::ranges::any_of(elements, IsCheckPart, &Gs1Element::Ai);
        } catch (const TamselError&) {
        }
    }
    return std::ranges::any_of(std::initializer_list<std::string_view>{"\x1D" "93", "\x1D" "91", "\x1D" "92"},
        [text](std::string_view separatedPart) { return text.find(separatedPart) != std::string_view::npos; });
}

}

std::optional<HonestCodeRules::Code> HonestCodeRules::OutputCode(std::string_view text)
{
    Parsed parsed = Parse(text, false);
    if (parsed.Ok()) {
        return parsed.Value();
    }
    std::string_view value = text;
    if (value.starts_with("]d2")) {
        value.remove_prefix(3);
    }
    if (StartsLikeMarkingCode(value) && CarriesCheckPart(value)) {
        throw InvalidDataError(parsed.Error());
    }
    return std::nullopt;
}

}
